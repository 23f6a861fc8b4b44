// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>

#include "layer3_test_support.h"

namespace {

using namespace layer3_test;

// With every bit set, a factor read with n bits comes out as 2^n - 1, so the value tells the
// width: 1, 3, 7 and 15 for 1 to 4 bits. The 512 bits outlast the largest case here, 126.
const std::vector<uint8_t> kAllOnes(64, 0xFF);

Layer3Rig monoRig(int version) {
    return Layer3Rig(makeFrame({version, 8, 0, FrameHeader::kSingleChannel, 0}, BitWriter()));
}

// The scfsi groups are bands 0..5, 6..10, 11..15 and 16..20. A set flag keeps the group's factors
// from granule 0 and takes no bits, so only the second and fourth groups are read here, 20 + 15
// bits.
TEST(Layer3ScaleFactors, Mpeg1ScfsiKeepsGranuleZerosGroups) {
    Layer3Rig rig = monoRig(1);
    Layer3DecoderProbe probe = rig.probe();
    ScaleFactors& factors = probe.scaleFactors(0);
    // 99 does not fit in a four-bit factor, so wherever it survives the band was left alone.
    std::fill(factors.longBands, factors.longBands + 23, 99);
    const uint32_t scfsi[4] = {1, 0, 1, 0};
    std::copy_n(scfsi, 4, probe.sideInfo().scfsi[0]);
    probe.granule(1, 0).scalefac_compress = 15;  // slen1 4, slen2 3
    probe.feed(kAllOnes);

    // The channel comes first and the granule second, the reverse of probe.granule().
    probe.readScaleFactors(0, 1);
    EXPECT_EQ(probe.reservoir().bitsRead() - probe.part2Start(), 5 * 4 + 5 * 3);
    // Bands 21 and 22 carry no transmitted factor and must be cleared, even though they held 99
    // before.
    const int expected[23] = {99, 99, 99, 99, 99, 99, 15, 15, 15, 15, 15, 99, 99, 99, 99, 99, 7, 7, 7, 7, 7, 0, 0};
    EXPECT_TRUE(std::equal(expected, expected + 23, factors.longBands));
}

struct WidthCase {
    const char* name;
    int version, ch, modeExtension;
    unsigned compress, blockType, mixed;
    int bits, preflag;
};

// The bits that a granule's scale factors take, by version, block kind and
// scalefac_compress (LSF: the partitions of ISO/IEC 13818-3).
TEST(Layer3ScaleFactors, WidthsAndCounts) {
    // For LSF, scalefac_compress packs the four widths: 123 splits into 123 >> 4 = 7 and 123 & 15
    // = 11, giving 7 / 5 = 1, 7 % 5 = 2, 11 >> 2 = 2 and 11 & 3 = 3. The intensity channel halves
    // the value first: 200 becomes 100, giving 100 / 36 = 2, then 28 / 6 = 4 and 28 % 6 = 4.
    const WidthCase cases[] = {
        {"MPEG-1 long, granule 0 ignores scfsi", 1, 0, 0, 15, 0, 0, 11 * 4 + 10 * 3, 0},
        {"MPEG-1 short, slen 4 and 3", 1, 0, 0, 15, 2, 0, 18 * 4 + 18 * 3, 0},
        {"MPEG-1 mixed", 1, 0, 0, 15, 2, 1, 8 * 4 + 9 * 4 + 18 * 3, 0},
        {"LSF long 123: 1,2,2,3 for 6,5,5,5", 0, 0, 0, 123, 0, 0, 6 + 10 + 10 + 15, 0},
        {"LSF 505 sets preflag: 11 x 1, 10 x 2", 0, 0, 0, 505, 0, 0, 11 + 20, 1},
        {"LSF intensity 200: 2,4,4 for 7,7,7", 0, 1, 1, 200, 0, 0, 14 + 28 + 28, 0},
        {"LSF intensity 510: no bits", 0, 1, 3, 510, 0, 0, 0, 0},
        {"LSF intensity 511 short: no bits", 0, 1, 1, 511, 2, 0, 0, 0},
        {"LSF mixed 123: 6 long, 27 short", 0, 0, 0, 123, 2, 1, 6 + 18 + 18 + 27, 0},
    };
    for (const WidthCase& c : cases) {
        // Joint stereo provides a channel 1 for the intensity cases, whose mode extensions 1 and 3
        // both have the intensity bit set.
        Layer3Rig rig(makeFrame({c.version, 8, 0, FrameHeader::kJointStereo, c.modeExtension}, BitWriter()));
        Layer3DecoderProbe probe = rig.probe();
        GranuleInfo& g = probe.granule(0, c.ch);
        g.scalefac_compress = c.compress;
        g.window_switching_flag = c.blockType != 0;
        g.block_type = c.blockType;
        g.mixed_block_flag = c.mixed;
        // Starts as the opposite of the expected value, so the LSF check passes only if the read
        // really sets or clears the flag.
        g.preflag = 1 - c.preflag;
        probe.feed(kAllOnes);
        if (c.version == 1) probe.readScaleFactors(c.ch, 0);
        else probe.readLsfScaleFactors(c.ch, 0);
        EXPECT_EQ(probe.reservoir().bitsRead() - probe.part2Start(), c.bits) << c.name;
        // LSF derives preflag from scalefac_compress, whereas MPEG-1 sends it in the side
        // information, so only LSF is checked.
        if (c.version == 0) {
            EXPECT_EQ(int(g.preflag), c.preflag) << c.name;
        }
    }
}

TEST(Layer3ScaleFactors, LsfValuesLandInTheirBands) {
    Layer3Rig rig = monoRig(0);
    Layer3DecoderProbe probe = rig.probe();
    probe.granule(0, 0).scalefac_compress = 123;
    probe.feed(kAllOnes);
    probe.readLsfScaleFactors(0, 0);
    // Six factors of 1 bit, ten of 2 and five of 3; the last two bands have none and are zero.
    const int expected[23] = {1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 0, 0};
    EXPECT_TRUE(std::equal(expected, expected + 23, probe.scaleFactors(0).longBands));

    // A mixed block: six long factors, then bands 3..11 of the three windows.
    GranuleInfo& g = probe.granule(0, 0);
    g.window_switching_flag = 1;
    g.block_type = 2;
    g.mixed_block_flag = 1;
    probe.feed(kAllOnes);
    probe.readLsfScaleFactors(0, 0);
    const ScaleFactors& f = probe.scaleFactors(0);
    EXPECT_EQ(f.longBands[5], 1);
    // Each width serves nine factors, three bands in three windows: bands 3..5 and 6..8 take 2
    // bits and 9..11 take 3. Band 12 is not transmitted and must be zero.
    for (int w = 0; w < 3; ++w) {
        EXPECT_EQ(f.shortBands[w][3], 3);
        EXPECT_EQ(f.shortBands[w][8], 3);
        EXPECT_EQ(f.shortBands[w][11], 7);
        EXPECT_EQ(f.shortBands[w][12], 0);
    }
}

TEST(Layer3ScaleFactors, LsfIntensityCompress511GivesZeroFactors) {
    Layer3Rig rig(makeFrame({0, 8, 0, FrameHeader::kJointStereo, 1}, BitWriter()));
    Layer3DecoderProbe probe = rig.probe();
    ScaleFactors& f = probe.scaleFactors(1);
    // Nonzero leftovers and an all-ones stream make sure that the zeros are written by the call,
    // neither inherited nor read.
    std::fill(f.longBands, f.longBands + 23, 5);
    probe.granule(0, 1).scalefac_compress = 511;
    probe.feed(kAllOnes);
    probe.readLsfScaleFactors(1, 0);
    EXPECT_TRUE(std::all_of(f.longBands, f.longBands + 23, [](int v) { return v == 0; }));
}

}  // namespace
