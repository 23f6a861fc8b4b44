// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "layer3_test_support.h"

namespace {

using namespace layer3_test;

// Builds Layer III side information bit by bit and checks how the decoder reads it: its size, its
// fields and whether a frame's main data can be decoded at all. putGranule writes one granule,
// monoFrame puts two into a complete frame, and Layer3Rig decodes it while its sink counts one
// flush for a decoded frame and none for a skipped one. The field order and widths must match what
// the decoder reads. Both forms chosen by the window switching flag take 22 bits, so the flag does
// not change a granule's length.
void putGranule(BitWriter& w, const GranuleInfo& g, bool lsf) {
    w.put(g.part2_3_length, 12);
    w.put(g.big_values, 9);
    w.put(g.global_gain, 8);
    w.put(g.scalefac_compress, lsf ? 9 : 4);
    w.put(g.window_switching_flag, 1);
    if (g.window_switching_flag) {
        w.put(g.block_type, 2);
        w.put(g.mixed_block_flag, 1);
        w.put(g.table_select[0], 5);
        w.put(g.table_select[1], 5);
        for (uint32_t gain : g.subblock_gain) w.put(gain, 3);
    } else {
        for (uint32_t table : g.table_select) w.put(table, 5);
        w.put(g.region0_count, 4);
        w.put(g.region1_count, 3);
    }
    if (!lsf) w.put(g.preflag, 1);
    w.put(g.scalefac_scale, 1);
    w.put(g.count1table_select, 1);
}

// A single-channel MPEG-1 frame whose side information holds the two granules.
std::vector<uint8_t> monoFrame(int mainDataBegin, const GranuleInfo& g0, const GranuleInfo& g1) {
    // The 18 bits before the granules and two granules of 59 bits make 136 bits, the 17 bytes of
    // single-channel side information. At 128 kbit/s and 44.1 kHz the body has 413 bytes, so 396
    // bytes of zeros are left as main data.
    BitWriter body;
    body.put(mainDataBegin, 9);
    body.put(0, 5 + 4);  // private bits, scfsi
    putGranule(body, g0, false);
    putGranule(body, g1, false);
    return makeFrame({1, 9, 0, FrameHeader::kSingleChannel, 0}, body);
}

TEST(Layer3SideInfo, SizesByVersionAndChannels) {
    struct Case {
        int version, mode, bytes;
    } cases[] = {{1, FrameHeader::kSingleChannel, 17}, {1, FrameHeader::kStereo, 32},
                 {0, FrameHeader::kSingleChannel, 9}, {0, FrameHeader::kJointStereo, 17}};
    for (const Case& c : cases) {
        HeaderFields fields{c.version, 8, 0, c.mode, 0};
        Layer3Rig rig(makeFrame(fields, BitWriter()));
        ASSERT_TRUE(rig.headerRead);
        // The rig's constructor has consumed the header, so the difference below counts the side
        // information alone.
        uint32_t start = rig.stream.bitPosition();
        rig.probe().readSideInfo();
        EXPECT_EQ(rig.stream.bitPosition() - start, uint32_t(c.bytes * 8))
            << "version " << c.version << " mode " << c.mode;
    }
}

TEST(Layer3SideInfo, ForbiddenBlockTypeDecodesAsLongBlockAndKeepsLaterFields) {
    GranuleInfo forbidden;
    forbidden.window_switching_flag = 1;
    forbidden.block_type = 0;
    forbidden.table_select[0] = 5;
    GranuleInfo next;
    next.part2_3_length = 1234;
    next.big_values = 77;
    next.global_gain = 150;
    next.table_select[2] = 24;
    next.region0_count = 9;
    next.region1_count = 5;
    next.count1table_select = 1;
    Layer3Rig rig(monoFrame(0, forbidden, next));
    Layer3DecoderProbe probe = rig.probe();
    EXPECT_FALSE(probe.readSideInfo());

    const GranuleInfo& g0 = probe.granule(0, 0);
    EXPECT_FALSE(g0.shortBlock());
    // The window switching form carries no region counts, so the reader has to supply them: 7 + 1
    // and 13 + 1 bands make 22, which leaves nothing for the third region.
    EXPECT_EQ(g0.region0_count, 7u);
    EXPECT_EQ(g0.region1_count, 13u);
    // These values come out right only if the reader took exactly the first granule's bits,
    // although it reported the frame as bad.
    const GranuleInfo& g1 = probe.granule(1, 0);
    EXPECT_EQ(g1.part2_3_length, 1234u);
    EXPECT_EQ(g1.big_values, 77u);
    EXPECT_EQ(g1.global_gain, 150u);
    EXPECT_EQ(g1.table_select[2], 24u);
    EXPECT_EQ(g1.region0_count, 9u);
    EXPECT_EQ(g1.count1table_select, 1u);
}

TEST(Layer3SideInfo, FrameIsSkippedWhenItsMainDataBeginBeforeTheReservoir) {
    struct Case {
        int mainDataBegin, flushes;
    } cases[] = {{0, 1}, {20, 0}};
    for (const Case& c : cases) {
        Layer3Rig rig(monoFrame(c.mainDataBegin, GranuleInfo(), GranuleInfo()));
        rig.decodeAll();
        EXPECT_EQ(rig.sink.flushes, c.flushes) << "main_data_begin " << c.mainDataBegin;
        // A decoded frame gives two granules of 576 samples, a skipped one gives none.
        EXPECT_EQ(rig.sink.samples[0].size(), size_t(c.flushes * 1152));
    }
}

// A granule that claims more bits than the frame brings reads on into bytes not yet
// received; the frames whose main data would begin before that point are skipped
// until the stream has caught up with it.
TEST(Layer3SideInfo, Part23LengthPastTheFramesDataSkipsTheFramesItOverlaps) {
    GranuleInfo overlong;
    overlong.part2_3_length = 4095;  // two granules: 1024 bytes, a frame carries 396
    std::vector<uint8_t> bytes = monoFrame(0, overlong, overlong);
    for (int frame = 1; frame < 5; ++frame) {
        std::vector<uint8_t> next = monoFrame(0, GranuleInfo(), GranuleInfo());
        bytes.insert(bytes.end(), next.begin(), next.end());
    }
    Layer3Rig rig(bytes);
    FrameChecksum* checksum = nullptr;
    std::vector<int> flushesAfter;
    do {
        rig.decoder->decodeFrame();
        flushesAfter.push_back(rig.sink.flushes);
    } while (rig.header.readHeader(rig.stream, checksum));
    // Frame 0 reads up to byte 1024. Frames 1 and 2 begin at 396 and 792, before that point, and
    // are skipped; frame 3 begins at 1188 and is decoded again, as is frame 4.
    EXPECT_EQ(flushesAfter, (std::vector<int>{1, 1, 1, 2, 3}));
}

// Every frame of l3-sin1k0db reaches 461 bytes back: the first two frames of the file,
// and the first two after a seek, cannot be decoded.
TEST(Layer3SideInfo, SeekNotifySkipsFramesUntilTheReservoirHoldsTheirData) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    Layer3Rig rig(readWholeFile(vectorPath("l3-sin1k0db.bit")));
    FrameChecksum* checksum = nullptr;
    std::vector<int> flushesAfter;
    for (int frame = 0; frame < 12; ++frame) {
        // The stream itself is not moved, so frames 6 and 7 are skipped only because the decoder
        // no longer counts on the bytes it had gathered.
        if (frame == 6) rig.decoder->seekNotify();
        rig.decoder->decodeFrame();
        flushesAfter.push_back(rig.sink.flushes);
        ASSERT_TRUE(rig.header.readHeader(rig.stream, checksum));
    }
    EXPECT_EQ(flushesAfter, (std::vector<int>{0, 0, 1, 2, 3, 4, 4, 4, 5, 6, 7, 8}));
}

}  // namespace
