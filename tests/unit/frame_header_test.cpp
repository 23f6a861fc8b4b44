// SPDX-License-Identifier: MIT
#include "decoder/frame_header.h"

#include <random>

#include "frame_builder.h"
#include "platform/memory_file.h"
#include "platform/message_box.h"
#include "repeating_file.h"
#include "tag_builder.h"
#include "test_support.h"

namespace {

void appendWord(std::vector<uint8_t>& bytes, uint32_t word) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(word >> shift));
}

// A file of frames with the given headers, each with a zero body of its own size.
std::vector<uint8_t> framesOf(const std::vector<FrameFields>& headers, std::vector<int>* sizes = nullptr) {
    std::vector<uint8_t> bytes;
    for (const auto& fields : headers) {
        int size = HeaderWord(headerWord(fields)).frameSize();
        EXPECT_GT(size, 0);
        appendWord(bytes, headerWord(fields));
        bytes.resize(bytes.size() + size_t(size) - 4, 0);
        if (sizes) sizes->push_back(size);
    }
    return bytes;
}

// The frame of the given header, repeated up to total bytes.
std::vector<uint8_t> fileOf(const FrameFields& fields, size_t total) {
    std::vector<uint8_t> bytes;
    appendWord(bytes, headerWord(fields));
    return repeatedFrame(bytes, total);
}

struct Opened {
    MpegStream stream;
    FrameHeader header;
    bool ok;
};

std::unique_ptr<Opened> open(std::vector<uint8_t> bytes) {
    auto opened = std::make_unique<Opened>(Opened{
        MpegStream(std::make_unique<platform::MemoryFile>(std::move(bytes))), FrameHeader(), false});
    FrameChecksum* checksum = nullptr;
    opened->ok = opened->header.readHeader(opened->stream, checksum);
    return opened;
}

struct SizeCase {
    const char* name;
    FrameFields fields;
    int frameBytes;
    int mainDataSlots;
    int subbandCount;
    int intensityBound;
};

TEST(FrameHeaderSizes, FieldsSizesAndSubbands) {
    const SizeCase cases[] = {
        {"L2 128k 44.1", {1, 2, 1, 8, 0, 0, 0, 0}, 413, 0, 27, 0},
        {"L2 128k 44.1 padded", {1, 2, 1, 8, 0, 1, 0, 0}, 414, 0, 27, 0},
        {"L1 32k 44.1", {1, 1, 1, 1, 0, 0, 0, 0}, 28, 0, 32, 0},
        {"L1 32k 44.1 padded", {1, 1, 1, 1, 0, 1, 0, 0}, 32, 0, 32, 0},
        {"LSF L3 8k 22.05", {0, 3, 1, 1, 0, 0, 3, 0}, 22, 26 - 9 - 4, 8, 0},
        {"LSF L3 8k 22.05 padded", {0, 3, 1, 1, 0, 1, 3, 0}, 23, 27 - 9 - 4, 8, 0},
        {"L3 mono 128k protected", {1, 3, 0, 9, 0, 0, 3, 0}, 413, 394, 30, 0},
        {"L3 stereo 128k", {1, 3, 1, 9, 0, 0, 0, 0}, 413, 417 - 32 - 4, 27, 0},
        // Joint stereo bound 16 cut to the 8 sub-bands of a low rate.
        {"L2 joint 64k 44.1", {1, 2, 1, 4, 0, 0, 1, 3}, 204, 0, 8, 8},
        {"L2 joint 64k 32", {1, 2, 1, 4, 2, 0, 1, 1}, 284, 0, 12, 8},
        {"L2 stereo 32k 44.1", {1, 2, 1, 1, 0, 0, 0, 0}, 100, 0, 30, 0},
        {"L2 stereo 32k 48", {1, 2, 1, 1, 1, 0, 0, 0}, 92, 0, 27, 0},
        {"L2 mono 56k 44.1", {1, 2, 1, 3, 0, 0, 3, 0}, 178, 0, 27, 0},
        {"L2 384k 32 padded", {1, 2, 1, 14, 2, 1, 0, 0}, 1725, 0, 30, 0},
        // LSF Layer II: 1152 samples, its own table with 30 sub-bands.
        {"LSF L2 128k 24", {0, 2, 1, 12, 1, 0, 0, 0}, 764, 0, 30, 0},
        {"LSF L2 joint 24", {0, 2, 1, 12, 1, 0, 1, 3}, 764, 0, 30, 16},
        {"LSF L1 256k 16", {0, 1, 1, 14, 2, 0, 0, 0}, 764, 0, 32, 0},
    };
    for (const auto& c : cases) {
        auto opened = open(fileOf(c.fields, 4000));
        ASSERT_TRUE(opened->ok) << c.name;
        const FrameHeader& h = opened->header;
        EXPECT_EQ(h.frameBytes(), c.frameBytes) << c.name;
        EXPECT_EQ(h.mainDataSlots(), c.mainDataSlots) << c.name;
        EXPECT_EQ(h.subbandCount(), c.subbandCount) << c.name;
        EXPECT_EQ(h.intensityBound(), c.intensityBound) << c.name;
        EXPECT_EQ(h.layer(), c.fields.layer) << c.name;
        EXPECT_EQ(h.version(), c.fields.version) << c.name;
        EXPECT_EQ(h.mode(), c.fields.mode) << c.name;
    }
}

// MPEG 2.5 (version bits 00) has Layer III alone, at half the LSF frequencies; version
// bits 01 are reserved. 16 kbit/s frames: 72 x 16000 / frequency bytes.
TEST(FrameHeaderSizes, Mpeg25) {
    const struct {
        uint32_t word;
        int size;
        const char* frequency;
    } cases[] = {
        {0xFFE32000, 104, "11.025 kHz"}, {0xFFE32200, 105, "11.025 kHz"},
        {0xFFE32400, 96, "12 kHz"},      {0xFFE32800, 144, "8 kHz"},
        {0xFFE52000, 0, "11.025 kHz"},   {0xFFE72000, 0, "11.025 kHz"},  // Layers II and I
        {0xFFEB2000, 0, nullptr},  // reserved version
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HeaderWord(c.word).frameSize(), c.size) << std::hex << c.word;
        if (!c.frequency) continue;
        const FrameHeader header = FrameHeader::ofWord(c.word);
        EXPECT_STREQ(header.versionName(), "MPEG-2.5");
        EXPECT_STREQ(header.frequencyName(), c.frequency);
    }
    const FrameHeader eight = FrameHeader::ofWord(0xFFE32800);
    EXPECT_EQ(eight.frequency(), 8000u);
    EXPECT_EQ(eight.samplesPerFrame(), 576);
    EXPECT_EQ(eight.bitrate(), 16000u);
    EXPECT_FLOAT_EQ(eight.msPerFrame(), 72.0f);
}

TEST(FrameHeaderSizes, CountsAndDurations) {
    FrameFields fields;  // MPEG-1 Layer II 128 kbit/s 44.1 kHz
    fields.bitrateIndex = 8;
    auto opened = open(fileOf(fields, 4180000));
    ASSERT_TRUE(opened->ok);
    EXPECT_EQ(opened->header.frameCount(opened->stream), 10023u);
    EXPECT_EQ(opened->header.positionRange(opened->stream), 10000u);
    EXPECT_FLOAT_EQ(opened->header.msPerFrame(), 26.12245f);
    EXPECT_NEAR(opened->header.lengthMs(opened->stream), 10023 * 26.12245, 0.01);

    const std::pair<FrameFields, float> durations[] = {
        {{1, 1, 1, 1, 1, 0, 0, 0}, 8.0f},     {{1, 3, 1, 1, 2, 0, 0, 0}, 36.0f},
        {{0, 3, 1, 1, 0, 0, 0, 0}, 26.12245f}, {{0, 2, 1, 1, 1, 0, 0, 0}, 48.0f},
        {{0, 1, 1, 1, 2, 0, 0, 0}, 24.0f},
    };
    for (const auto& [f, ms] : durations) {
        auto o = open(fileOf(f, 4000));
        ASSERT_TRUE(o->ok);
        EXPECT_FLOAT_EQ(o->header.msPerFrame(), ms) << f.version << " " << f.layer;
    }
}

TEST(FrameHeaderNames, NamesOfTheFields) {
    FrameFields fields{0, 3, 1, 0, 2, 0, 2, 0};
    FrameHeader header = FrameHeader::ofWord(headerWord(fields));
    std::vector<uint8_t> bytes;
    appendWord(bytes, headerWord(fields));
    bytes.resize(100, 0);
    MpegStream stream(std::make_unique<platform::MemoryFile>(bytes));
    FrameChecksum* checksum = nullptr;
    EXPECT_FALSE(FrameHeader().readHeader(stream, checksum));  // free format: no frame
    EXPECT_STREQ(header.versionName(), "MPEG-2 LSF");
    EXPECT_STREQ(header.layerName(), "III");
    EXPECT_STREQ(header.modeName(), "Dual channel");
    EXPECT_STREQ(header.frequencyName(), "16 kHz");
    EXPECT_EQ(header.bitrate(), 0u);  // free format, its frames' size not learnt
    EXPECT_EQ(header.frameCount(stream), 0u);
}

TEST(FrameHeaderFailures, UnknownFrequencyIsLeftForTheCallerToTell) {
    std::vector<platform::MessageBoxRequest> boxes;
    platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r);
        return int(platform::kAnswerOk);
    });
    FrameFields fields;
    fields.frequency = 3;
    std::vector<uint8_t> bytes;
    appendWord(bytes, headerWord(fields));
    bytes.resize(1000, 0);
    auto opened = open(bytes);
    platform::setMessageBoxHandler(nullptr);
    EXPECT_FALSE(opened->ok);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(opened->header.sampleFrequency(), FrameHeader::kReservedFrequency);
}

TEST(FrameHeaderFailures, BadFilesEndCleanly) {
    std::mt19937 random(7);
    std::vector<uint8_t> noise(200000);
    for (auto& b : noise) b = uint8_t(random());
    std::vector<uint8_t> truncated = framesOf({FrameFields{}, FrameFields{}});
    truncated.resize(truncated.size() - 100);
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"empty", {}}, {"three bytes", {0xFF, 0xFB, 0x90}}, {"random", noise}, {"truncated", truncated},
        {"forbidden rate", {0xFF, 0xFD, 0xF0, 0x00, 0, 0, 0, 0}},
        {"layer 0", {0xFF, 0xF9, 0x90, 0x00, 0, 0, 0, 0}},
    };
    platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return 1; });
    for (const auto& [name, bytes] : cases) {
        MpegStream stream(std::make_unique<platform::MemoryFile>(bytes));
        FrameHeader header;
        FrameChecksum* checksum = nullptr;
        int frames = 0;
        while (frames < 10000 && header.readHeader(stream, checksum)) ++frames;
        EXPECT_LT(frames, 10000) << name;
        if (std::string(name) == "truncated") {
            EXPECT_EQ(frames, 1);
        }
    }
    platform::setMessageBoxHandler(nullptr);
}

TEST(FrameHeaderTag, HugeTagFullOfSyncPatterns) {
    std::vector<uint8_t> bytes = {'I', 'D', '3', 3, 0, 0, 0x00, 0x40, 0x00, 0x00};  // 1 MiB
    bytes.resize(10 + (1u << 20), 0xFF);
    FrameFields fields;
    fields.frequency = 1;
    std::vector<uint8_t> frames = framesOf({fields, fields, fields});
    bytes.insert(bytes.end(), frames.begin(), frames.end());
    auto opened = open(bytes);
    ASSERT_TRUE(opened->ok);
    EXPECT_EQ(opened->stream.headerOffset(), 10u + (1u << 20));
    EXPECT_EQ(opened->header.frameCount(opened->stream), 3u);
    EXPECT_EQ(opened->stream.fileSize(), bytes.size());
    // Seeks count from the first frame.
    ASSERT_TRUE(opened->header.seek(opened->stream, 2));
    EXPECT_EQ(opened->stream.currentFrame(), 2);
    EXPECT_EQ(opened->stream.headerOffset(), 10u + (1u << 20) + 2 * 480u);
}

// The protected bits of a Layer I stereo frame: the header's low half and the allocations.
TEST(FrameChecksumTest, ProtectedVectorFrame) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    MpegStream stream(vectorPath("l1-fl8.bit").c_str());  // unprotected: the CRC must not be made
    FrameHeader plain;
    FrameChecksum* checksum = nullptr;
    ASSERT_TRUE(plain.readHeader(stream, checksum));
    EXPECT_EQ(checksum, nullptr);

    MpegStream protectedStream(vectorPath("l1-fl6.bit").c_str());
    FrameHeader header;
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(header.readHeader(protectedStream, checksum));
        ASSERT_NE(checksum, nullptr);
        for (int i = 0; i < 64; ++i) checksum->addBits(protectedStream.getBits(4), 4);
        if (frame == 1) continue;  // an unchecked frame must not spoil the next one
        EXPECT_TRUE(header.checksumOk()) << frame;
    }
    ASSERT_TRUE(header.readHeader(protectedStream, checksum));
    checksum->addBits(protectedStream.getBits(4) ^ 1, 4);  // a damaged allocation
    for (int i = 1; i < 64; ++i) checksum->addBits(protectedStream.getBits(4), 4);
    EXPECT_FALSE(header.checksumOk());
}

TEST(FrameChecksumTest, KnownValues) {
    FrameChecksum crc;
    crc.addBits(0, 0);
    EXPECT_EQ(crc.take(), 0xFFFF);
    crc.addBits(0x00, 8);
    EXPECT_EQ(crc.take(), 0xFD02);  // eight zero bits into 0xFFFF
    crc.addBits(0x1, 1);
    EXPECT_EQ(crc.take(), 0xFFFE);
}

TEST(FrameHeaderSeek, FixedSizeFramesAt48kHz) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    std::string path = vectorPath("l2-fl16.bit");
    std::vector<uint64_t> offsets = headerOffsets(path);
    ASSERT_EQ(offsets.size(), 63u);
    MpegStream stream(path.c_str());
    FrameHeader header;
    FrameChecksum* checksum = nullptr;
    ASSERT_TRUE(header.readHeader(stream, checksum));
    // The frame asked for is read at once: nothing read before the seek is decoded.
    ASSERT_TRUE(header.seek(stream, 40));
    EXPECT_EQ(stream.currentFrame(), 40);
    EXPECT_EQ(stream.headerOffset(), offsets[40]);
    ASSERT_TRUE(header.seek(stream, 5));
    EXPECT_EQ(stream.headerOffset(), offsets[5]);
    EXPECT_FALSE(header.seek(stream, 500));
}

TEST(FrameHeaderSeek, PaddedFramesAt44kHz) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    for (const char* name : {"l2-fl11.bit", "l3-sin1k0db.bit"}) {
        std::string path = vectorPath(name);
        std::vector<uint64_t> offsets = headerOffsets(path);
        ASSERT_GT(offsets.size(), 40u) << name;
        MpegStream stream(path.c_str());
        FrameHeader header;
        FrameChecksum* checksum = nullptr;
        ASSERT_TRUE(header.readHeader(stream, checksum));
        // Forward to a frame never read: every header in between is read.
        ASSERT_TRUE(header.seek(stream, 30)) << name;
        EXPECT_EQ(stream.currentFrame(), 30) << name;
        EXPECT_EQ(stream.headerOffset(), offsets[30]) << name;
        // Back to a frame read before: through the padding table.
        for (int frame : {0, 1, 17, 29, 30}) {
            ASSERT_TRUE(header.seek(stream, frame)) << name << " " << frame;
            EXPECT_EQ(stream.currentFrame(), frame) << name;
            EXPECT_EQ(stream.headerOffset(), offsets[frame]) << name << " " << frame;
        }
        // Beyond the last frame the seek fails.
        EXPECT_FALSE(header.seek(stream, int(offsets.size()) + 10)) << name;
    }
}

TEST(FrameHeaderSeek, MoreFramesThanTheFirstFrameSuggests) {
    // A long first frame, then many short ones: more frames than the first estimate.
    FrameFields big;
    big.bitrateIndex = 14;
    FrameFields small;
    small.bitrateIndex = 1;
    small.padding = 1;
    std::vector<FrameFields> headers = {big};
    for (int i = 0; i < 60; ++i) headers.push_back(small);
    std::vector<int> sizes;
    std::vector<uint8_t> bytes = framesOf(headers, &sizes);
    auto opened = open(bytes);
    ASSERT_TRUE(opened->ok);
    EXPECT_LT(opened->header.frameCount(opened->stream), 61u);
    ASSERT_TRUE(opened->header.seek(opened->stream, 60));
    EXPECT_EQ(opened->stream.currentFrame(), 60);
    ASSERT_TRUE(opened->header.seek(opened->stream, 59));
    EXPECT_EQ(opened->stream.currentFrame(), 59);
}

// Files past 4 GiB (and past 2 GiB, where signed 32-bit offsets end): one frame pattern
// repeated, made as it is read.
constexpr uint64_t k2GiB = uint64_t(1) << 31;
constexpr uint64_t k4GiB = uint64_t(1) << 32;

TEST(FrameHeaderHugeFile, FixedSizeFramesSeekAndReadPast4GiBToTheEnd) {
    // 48 kHz Layer II, 576 bytes a frame.
    const int straddling = int(k4GiB / 576);  // starts before the mark, ends after it
    const int frames = straddling + 21;
    BitWriter frame;
    appendFrames(frame, kLayer2Stereo, 1);
    MpegStream stream(bufferedRepeatingFile(frame.bytes(), uint64_t(frames) * 576));
    FrameHeader header;
    FrameChecksum* checksum = nullptr;
    ASSERT_TRUE(header.readHeader(stream, checksum));
    EXPECT_EQ(stream.fileSize(), uint64_t(frames) * 576);
    EXPECT_EQ(header.frameCount(stream), unsigned(frames));
    EXPECT_EQ(header.positionRange(stream), unsigned(uint64_t(frames) * 576 / 577));

    ASSERT_TRUE(header.seek(stream, frames - 1));
    EXPECT_EQ(stream.currentFrame(), frames - 1);
    EXPECT_EQ(stream.headerOffset(), uint64_t(frames - 1) * 576);
    EXPECT_FALSE(header.readHeader(stream, checksum));

    // Back before the mark, and on across it to the end of the file.
    ASSERT_TRUE(header.seek(stream, straddling - 10));
    int read = 0;
    while (header.readHeader(stream, checksum)) {
        ASSERT_EQ(stream.headerOffset(), uint64_t(stream.currentFrame()) * 576);
        ++read;
    }
    EXPECT_EQ(read, 30);
    EXPECT_EQ(stream.currentFrame(), frames - 1);
}

TEST(FrameHeaderHugeFile, PaddedFramesSeekPast2GiB) {
    // 44.1 kHz Layer II at 384 kbit/s: 1253 bytes, 1254 padded; the middle of three padded.
    FrameFields plain;
    plain.bitrateIndex = 14;
    FrameFields padded = plain;
    padded.padding = 1;
    std::vector<uint8_t> group = framesOf({plain, padded, plain});
    ASSERT_EQ(group.size(), 3760u);
    auto offsetOf = [](int frame) {
        return uint64_t(frame / 3) * 3760 + uint64_t(frame % 3) * 1253 + (frame % 3 == 2);
    };
    const int pastMark = int(k2GiB / 3760 + 1) * 3 + 1;
    MpegStream stream(bufferedRepeatingFile(group, offsetOf(pastMark + 3000)));
    FrameHeader header;
    FrameChecksum* checksum = nullptr;
    ASSERT_TRUE(header.readHeader(stream, checksum));
    // Forward from the start, forward from a frame past the mark, back through the
    // padding table, and forward again to a frame read before.
    for (int frame : {pastMark, pastMark + 1000, pastMark - 7, pastMark + 1000, pastMark + 2999}) {
        ASSERT_TRUE(header.seek(stream, frame)) << frame;
        EXPECT_EQ(stream.currentFrame(), frame);
        EXPECT_EQ(stream.headerOffset(), offsetOf(frame)) << frame;
        EXPECT_EQ(header.padding(), frame % 3 == 1) << frame;
    }
    EXPECT_FALSE(header.seek(stream, pastMark + 3000));
}

}  // namespace

namespace {

// Odd starts: the first header is one of a possible frame that the next frame follows.
TEST(FrameHeaderFirst, PassesOverWhatIsNoFrame) {
    FrameFields fields;  // MPEG-1 Layer II 128 kbit/s 44.1 kHz: 417 bytes
    std::vector<uint8_t> good = framesOf({fields, fields, fields});
    FrameFields forbidden = fields, noLayer = fields, reserved = fields;
    forbidden.bitrateIndex = 15;
    noLayer.layer = 0;
    reserved.frequency = 3;
    auto behind = [&](std::vector<uint8_t> before) {
        before.insert(before.end(), good.begin(), good.end());
        return before;
    };
    auto wordOf = [](const FrameFields& f) {
        std::vector<uint8_t> bytes;
        appendWord(bytes, headerWord(f));
        return bytes;
    };
    std::vector<uint8_t> notFollowed = wordOf(fields);
    notFollowed.resize(500, 0x11);  // a header whose next frame is not where it ends
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"FF F0 00 00", behind({0xFF, 0xF0, 0x00, 0x00})},
        {"forbidden bit rate", behind(wordOf(forbidden))},
        {"layer 0", behind(wordOf(noLayer))},
        {"reserved frequency", behind(wordOf(reserved))},
        {"not followed by a frame", behind(notFollowed)},
    };
    for (const auto& [name, bytes] : cases) {
        auto opened = open(bytes);
        ASSERT_TRUE(opened->ok) << name;
        EXPECT_EQ(opened->stream.headerOffset(), bytes.size() - good.size()) << name;
        EXPECT_EQ(opened->stream.firstFrameOffset(), bytes.size() - good.size()) << name;
        EXPECT_EQ(opened->stream.currentFrame(), 0) << name;
        EXPECT_EQ(opened->header.frameCount(opened->stream), 3u) << name;
    }
    // One frame alone, or followed by a tag at the end of the file, is a frame.
    std::vector<uint8_t> one = framesOf({fields});
    std::vector<uint8_t> tagged = one;
    for (char c : std::string("TAG")) tagged.push_back(uint8_t(c));
    tagged.resize(one.size() + 128, ' ');
    for (const auto& bytes : {one, tagged}) EXPECT_TRUE(open(bytes)->ok);
}

// In mid-stream a header without a layer or a bit rate is no frame: the search goes on.
TEST(FrameHeaderFirst, MidStreamHeadersWithoutARateArePassedOver) {
    FrameFields fields;
    for (auto change : {+[](FrameFields& f) { f.bitrateIndex = 15; },
                        +[](FrameFields& f) { f.bitrateIndex = 0; },
                        +[](FrameFields& f) { f.layer = 0; }}) {
        FrameFields odd = fields;
        change(odd);
        std::vector<uint8_t> bytes = framesOf({fields, fields, fields});
        appendWord(bytes, headerWord(odd));
        bytes.resize(bytes.size() + 200, 0);
        std::vector<uint8_t> rest = framesOf({fields, fields});
        bytes.insert(bytes.end(), rest.begin(), rest.end());
        auto opened = open(bytes);
        ASSERT_TRUE(opened->ok);
        FrameChecksum* checksum = nullptr;
        int frames = 1;
        while (opened->header.readHeader(opened->stream, checksum)) ++frames;
        EXPECT_EQ(frames, 5) << odd.bitrateIndex << " " << odd.layer;
    }
}

constexpr int kTaggedFrames = 60;
constexpr int kFrameBytes = 417;  // kMpeg1Stereo

// A Xing frame, then silent Layer III frames; every second one holds a false header in
// its body, whose successor is not where it would end.
std::vector<uint8_t> taggedFile(XingFields fields, int frames = kTaggedFrames) {
    std::vector<uint8_t> bytes = xingFrame(kMpeg1Stereo, fields);
    for (int i = 0; i < frames; ++i) {
        std::vector<uint8_t> frame = layer3Frame(kMpeg1Stereo);
        padToFrameSize(frame);
        if (i % 2 == 0) {
            for (int k = 0; k < 4; ++k) frame[100 + size_t(k)] = frame[size_t(k)];
        }
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

// The tag's fields for taggedFile: a table that is right for frames of equal size.
XingFields tagOfEqualFrames() {
    XingFields fields;
    fields.lame = true;
    fields.frames = kTaggedFrames;
    fields.bytes = uint32_t((kTaggedFrames + 1) * kFrameBytes);
    for (int i = 0; i < 100; ++i) {
        double offset = kFrameBytes + i / 100.0 * kTaggedFrames * kFrameBytes;
        fields.toc[size_t(i)] = uint8_t(offset * 256 / fields.bytes);
    }
    return fields;
}

TEST(FrameHeaderTag, TheTagFrameIsNoAudioAndGivesTheLength) {
    XingFields fields = tagOfEqualFrames();
    auto opened = open(taggedFile(fields));
    ASSERT_TRUE(opened->ok);
    FrameHeader& header = opened->header;
    MpegStream& stream = opened->stream;
    EXPECT_TRUE(header.carriesTag());
    ASSERT_NE(header.tag(), nullptr);
    EXPECT_EQ(stream.currentFrame(), -1);
    EXPECT_EQ(header.frameCount(stream), unsigned(kTaggedFrames));
    EXPECT_EQ(header.positionRange(stream), unsigned(kTaggedFrames));
    double samples = kTaggedFrames * 1152.0 - fields.delay - fields.padding;
    EXPECT_DOUBLE_EQ(header.lengthMs(stream), samples * 1000 / 44100);
    std::optional<SourceSamples> source = header.sourceSamples();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->first, uint64_t(fields.delay + 529));
    EXPECT_EQ(source->after, fields.padding - 529);
    FrameHeader copy = header;  // the properties box's copy knows the tag too
    EXPECT_EQ(copy.frameCount(stream), unsigned(kTaggedFrames));
    FrameChecksum* checksum = nullptr;
    ASSERT_TRUE(header.readHeader(stream, checksum));
    EXPECT_FALSE(header.carriesTag());
    EXPECT_EQ(stream.currentFrame(), 0);
    EXPECT_EQ(stream.headerOffset(), uint32_t(kFrameBytes));
}

TEST(FrameHeaderTag, WithoutACountTheLengthIsEstimatedFromTheAudioFrames) {
    XingFields fields = tagOfEqualFrames();
    fields.flags = 0;
    auto opened = open(taggedFile(fields));
    ASSERT_TRUE(opened->ok);
    EXPECT_TRUE(opened->header.carriesTag());
    EXPECT_EQ(opened->header.frameCount(opened->stream), unsigned(kTaggedFrames));
    // Without a count the source is still cut at both ends.
    std::optional<SourceSamples> source = opened->header.sourceSamples();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->first, uint64_t(fields.delay + 529));
    EXPECT_EQ(source->after, fields.padding - 529);
    // A count beyond any real file is not believed either.
    fields.flags = 15;
    fields.frames = 0xFFFFFFFF;
    auto huge = open(taggedFile(fields));
    ASSERT_TRUE(huge->ok);
    EXPECT_EQ(huge->header.positionRange(huge->stream), unsigned(kTaggedFrames * 417 / 418));
    // A tag frame alone opens, and holds no audio.
    auto alone = open(xingFrame(kMpeg1Stereo, tagOfEqualFrames()));
    ASSERT_TRUE(alone->ok);
    EXPECT_TRUE(alone->header.carriesTag());
    FrameChecksum* checksum = nullptr;
    EXPECT_FALSE(alone->header.readHeader(alone->stream, checksum));
}

TEST(FrameHeaderTag, XingAtTheWrongOffsetStaysAudio) {
    std::vector<uint8_t> bytes = taggedFile(tagOfEqualFrames());
    bytes.insert(bytes.begin() + 36, 0);
    bytes.erase(bytes.begin() + kFrameBytes);
    auto opened = open(bytes);
    ASSERT_TRUE(opened->ok);
    EXPECT_FALSE(opened->header.carriesTag());
    EXPECT_EQ(opened->header.tag(), nullptr);
    EXPECT_EQ(opened->stream.currentFrame(), 0);
    EXPECT_EQ(opened->header.frameCount(opened->stream), unsigned(kTaggedFrames + 1));
}

// A seek by the table lands on a frame boundary, past the false headers, near the frame.
TEST(FrameHeaderTag, SeekByTheTableLandsOnAFrame) {
    for (bool table : {true, false}) {
        XingFields fields = tagOfEqualFrames();
        if (!table) fields.flags = 3;  // frames and bytes: the average frame
        auto opened = open(taggedFile(fields));
        ASSERT_TRUE(opened->ok);
        for (int frame : {0, 1, 17, 30, 59, 30, 2}) {
            ASSERT_TRUE(opened->header.seek(opened->stream, frame)) << frame;
            EXPECT_EQ(opened->stream.currentFrame(), frame);
            EXPECT_FALSE(opened->header.carriesTag());
            uint32_t offset = opened->stream.headerOffset();
            EXPECT_EQ(offset % kFrameBytes, 0u) << table << " " << frame;
            EXPECT_NEAR(int(offset / kFrameBytes) - 1, frame, 1) << table << " " << frame;
        }
        // Past the last frame the seek fails: the stream ends.
        EXPECT_FALSE(opened->header.seek(opened->stream, kTaggedFrames + 5)) << table;
    }
}

}  // namespace
