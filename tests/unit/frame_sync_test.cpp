// SPDX-License-Identifier: MIT
#include "decoder/frame_sync.h"

#include <fstream>

#include "decoder/frame_header.h"
#include "decoder/mpeg_stream.h"
#include "frame_builder.h"
#include "platform/memory_file.h"
#include "test_support.h"

namespace {

MpegStream memoryStream(std::vector<uint8_t> bytes) {
    return MpegStream(std::make_unique<platform::MemoryFile>(std::move(bytes)));
}

uint32_t wordAt(const std::vector<uint8_t>& bytes, size_t offset) {
    return HeaderWord::of(bytes.data() + offset).word();
}

// The checksum covers what each layer protects: Layer I and II allocations (with the
// intensity bounds and dual channel), Layer II scale factor selection, Layer III side
// information. l3-hecommon protects 25 of its 30 frames.
TEST(FrameSync, EveryProtectedVectorFrameHasARightChecksum) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    const std::pair<const char*, size_t> cases[] = {
        {"l1-fl1", 49}, {"l1-fl5", 49}, {"l2-fl10", 49}, {"l2-fl14", 16}, {"l2-test32", 0},
        {"l3-hecommon", 25},
    };
    for (const auto& [name, protectedFrames] : cases) {
        std::string path = vectorPath(name) + ".bit";
        std::vector<uint8_t> bytes = readWholeFile(path);
        MpegStream stream = memoryStream(bytes);
        size_t right = 0;
        for (uint64_t offset : headerOffsets(path))
            right += FrameSync::checksumMatches(stream, offset, wordAt(bytes, size_t(offset)));
        EXPECT_EQ(right, protectedFrames) << name;
    }
}

// A frame found off the expected place holds up when the two frames after it follow
// (or the file ends), or when its checksum is right and one frame follows.
TEST(FrameSync, ConfirmsByFollowersOrByChecksum) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    const std::string path = vectorPath("l2-fl12.bit");  // protected, 576-byte frames
    const std::vector<uint8_t> whole = readWholeFile(path);
    const std::vector<uint64_t> offsets = headerOffsets(path);
    ASSERT_GT(offsets.size(), 3u);
    auto frames = [&](size_t count, bool damaged) {
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + long(offsets[count]));
        if (damaged) bytes[6] ^= 0x40;  // an allocation bit of the first frame
        return bytes;
    };
    auto withJunk = [](std::vector<uint8_t> bytes) {
        bytes.resize(bytes.size() + 2000, 0x55);
        return bytes;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool confirmed;
    } cases[] = {
        {"three frames", withJunk(frames(3, true)), true},
        {"right checksum, one follower", withJunk(frames(2, false)), true},
        {"wrong checksum, one follower", withJunk(frames(2, true)), false},
        {"right checksum, no follower", withJunk(frames(1, false)), false},
        {"the file ends after two", frames(2, true), true},
        {"the file ends after one", frames(1, true), true},
        {"cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + 500), false},
    };
    for (const auto& c : cases) {
        MpegStream stream = memoryStream(c.bytes);
        EXPECT_EQ(FrameSync::confirmed(stream, 0, wordAt(whole, 0)), c.confirmed) << c.name;
    }
}

// A variable rate file without a tag, that starts with frames of silence at one rate:
// the frames walked when it is measured give the exact count and length, and a seek
// anywhere lands on the frame asked for.
TEST(FrameSync, UntaggedVariableRateFileIsMeasuredExactly) {
    std::ifstream expected(fixturePath("untagged/EXPECTED"));
    std::string name;
    unsigned frames = 0;
    ASSERT_TRUE(expected >> name >> frames);
    const std::string path = fixturePath("untagged/" + name);
    const std::vector<uint64_t> offsets = headerOffsets(path);
    ASSERT_EQ(offsets.size(), frames);

    MpegStream stream(path.c_str());
    FrameHeader header;
    FrameChecksum* checksum = nullptr;
    ASSERT_TRUE(header.readHeader(stream, checksum));
    EXPECT_GT(header.frameCount(stream), 2 * frames);  // the first frame's rate is low
    header.measureStream(stream);
    EXPECT_TRUE(header.framesIndexed());
    EXPECT_EQ(header.frameCount(stream), frames);
    EXPECT_EQ(header.positionRange(stream), frames);
    EXPECT_NEAR(header.lengthMs(stream), frames * 1152 * 1000.0 / 44100, 0.5);
    for (unsigned percent = 10; percent <= 90; percent += 10) {
        const int frame = int(frames * percent / 100);
        ASSERT_TRUE(header.seek(stream, frame)) << percent;
        EXPECT_EQ(stream.currentFrame(), frame) << percent;
        EXPECT_EQ(stream.headerOffset(), offsets[size_t(frame)]) << percent;
    }
    EXPECT_FALSE(header.seek(stream, int(frames)));
}

// A file of one rate throughout is walked too: only the walk finds a second file
// joined to it, so its count is the frames there are.
TEST(FrameSync, ConstantRateFilesAreWalked) {
    for (const char* name : {"encoded/lame-44100-j.mp3", "encoded/ffmpeg-48000-2.mp2"}) {
        const std::string path = fixturePath(name);
        MpegStream stream(path.c_str());
        FrameHeader header;
        FrameChecksum* checksum = nullptr;
        ASSERT_TRUE(header.readHeader(stream, checksum)) << name;
        header.measureStream(stream);
        EXPECT_TRUE(header.framesIndexed()) << name;
        EXPECT_EQ(header.frameCount(stream), headerOffsets(path).size()) << name;
    }
}

// Free-format frames of a layer (MPEG-1, 48 kHz, stereo, no checksum, zero bodies):
// each entry is one frame's slots without padding and whether it is padded.
std::vector<uint8_t> freeFrames(int layer, const std::vector<std::pair<int, bool>>& frames) {
    std::vector<uint8_t> bytes;
    const int unit = layer == 1 ? 4 : 1;
    for (const auto& [slots, padded] : frames) {
        const uint8_t header[4] = {0xFF, uint8_t(0xF9 | (4 - layer) << 1), uint8_t(0x04 | padded << 1), 0x00};
        const size_t start = bytes.size();
        bytes.resize(start + size_t((slots + padded) * unit), 0);
        std::copy(header, header + 4, bytes.begin() + long(start));
    }
    return bytes;
}

std::vector<std::pair<int, bool>> repeated(int count, int slots, bool padded = false) {
    return std::vector<std::pair<int, bool>>(size_t(count), {slots, padded});
}

std::vector<std::pair<int, bool>> operator+(std::vector<std::pair<int, bool>> a,
                                            const std::vector<std::pair<int, bool>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A free-format frame's size is the distance to the next header, padded or not, in the
// layer's slots; every frame is read and walked, also where the size changes; a size
// past the largest body is no frame, so nothing is read beyond the buffer.
TEST(FrameSync, FreeFormatFramesAreMeasuredFromTheirSuccessors) {
    const struct {
        const char* name;
        int layer;
        std::vector<std::pair<int, bool>> frames;
        int slots;  // learnt from the first frame; 0: no frame found
    } cases[] = {
        {"Layer III", 3, repeated(8, 1000), 1000},
        {"Layer II, padded first", 2, repeated(1, 500, true) + repeated(7, 500), 500},
        {"Layer I, padding in slots", 1, repeated(3, 100) + repeated(1, 100, true) + repeated(4, 100), 100},
        {"the size grows", 3, repeated(4, 700) + repeated(5, 900), 700},
        {"the size shrinks", 3, repeated(4, 900) + repeated(5, 700), 900},
        {"the largest body", 3, repeated(6, int(MpegStream::kBufferBytes) + 3), int(MpegStream::kBufferBytes) + 3},
        {"past the largest body when padded", 3, repeated(6, int(MpegStream::kBufferBytes) + 4), 0},
        {"one frame", 3, repeated(1, 1000), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = freeFrames(c.layer, c.frames);
        MpegStream probe = memoryStream(bytes);
        EXPECT_EQ(FrameSync::freeFormatSlots(probe, 0, wordAt(bytes, 0)), c.slots);

        OpenedStream opened(bytes);
        ASSERT_EQ(opened.opened, c.slots > 0);
        if (!opened.opened) continue;
        EXPECT_TRUE(opened.header.framesIndexed());
        EXPECT_EQ(opened.header.frameCount(opened.stream), c.frames.size());
        // Each frame is read whole, from its own header to the next.
        std::vector<uint64_t> frames = {0}, read = {0};
        for (const auto& [slots, padded] : c.frames)
            frames.push_back(frames.back() + uint64_t((slots + padded) * (c.layer == 1 ? 4 : 1)));
        FrameChecksum* checksum = nullptr;
        do read.push_back(opened.stream.headerOffset() + 4 + uint64_t(opened.header.frameBytes()));
        while (opened.header.readHeader(opened.stream, checksum));
        EXPECT_EQ(read, frames);
    }
}

// Past a damaged header the frames keep their own distance, not twice theirs: the frame
// before it keeps its size, and the walk and the decode go on at the next header alike.
TEST(FrameSync, FreeFormatFrameBeforeADamagedHeaderKeepsItsSize) {
    std::vector<uint8_t> bytes = freeFrames(3, repeated(8, 500));
    bytes[4 * 500 + 1] = 0;  // the fifth frame's sync
    MpegStream probe = memoryStream(bytes);
    EXPECT_EQ(FrameSync::expectedFreeFormatSlots(probe, 3 * 500, wordAt(bytes, 0), 500), 500);

    OpenedStream opened(bytes);
    ASSERT_TRUE(opened.opened);
    EXPECT_EQ(opened.header.frameCount(opened.stream), 7u);
    unsigned read = 1;
    FrameChecksum* checksum = nullptr;
    for (; opened.header.readHeader(opened.stream, checksum); ++read) EXPECT_EQ(opened.header.frameBytes(), 496);
    EXPECT_EQ(read, 7u);
}

}  // namespace
