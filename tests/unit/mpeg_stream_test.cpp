// SPDX-License-Identifier: MIT
#include "decoder/mpeg_stream.h"

#include "decoder/band_code_reader.h"

#include "platform/memory_file.h"
#include "platform/message_box.h"
#include "test_support.h"

namespace {

// Drives MpegStream, and the BandCodeReader on top of it, from byte vectors held in a MemoryFile,
// so that the expected bits, offsets and sizes can be worked out by hand. The search tests call
// readHeaderWord on raw bytes, while the bit tests go through bodyOf, which loads the whole vector
// with readBody and so starts at bit 0. A body must be loaded before its bits are taken, and a
// strict search needs setSyncPattern first. The remaining tests cover tag skipping, copies that
// outlive their original, and a file that cannot be opened.
MpegStream streamOf(std::vector<uint8_t> bytes, int failingRead = 0) {
    return MpegStream(std::make_unique<platform::MemoryFile>(std::move(bytes), failingRead));
}

// A stream whose body is the given bytes.
MpegStream bodyOf(const std::vector<uint8_t>& body) {
    MpegStream stream = streamOf(body);
    // EXPECT rather than ASSERT, because a fatal GoogleTest assertion can only be used in a
    // function that returns void.
    EXPECT_TRUE(stream.readBody(int(body.size())));
    return stream;
}

TEST(MpegStreamBits, ReadsAcrossAndUpToWordBoundaries) {
    MpegStream stream = bodyOf({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0});
    // A read of no bits gives 0 and must not move the position: the next read still gets the first
    // four bits.
    EXPECT_EQ(stream.getBits(0), 0u);
    EXPECT_EQ(stream.getBits(4), 0x1u);
    EXPECT_EQ(stream.getBits(16), 0x2345u);
    // bitIndex 20: the last 12 bits of word 0 and the first 4 of word 1.
    EXPECT_EQ(stream.getBits(16), 0x6789u);
    // 4 + 16 + 16 bits are consumed, so the next read starts four bits into the second word.
    EXPECT_EQ(stream.bitPosition(), 36u);
    EXPECT_EQ(stream.getBits(12), 0xABCu);
    EXPECT_EQ(stream.getBits(16), 0xDEF0u);
    EXPECT_EQ(stream.bitPosition(), 64u);  // ended exactly on a word boundary
}

TEST(MpegStreamBits, BitsPastTheBodyAreZero) {
    MpegStream stream = bodyOf({0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(stream.getBits(16), 0xFFFFu);
    EXPECT_EQ(stream.getBits(16), 0xFFFFu);
    EXPECT_EQ(stream.getBits(16), 0xFF00u);  // the short last word is zero-filled
    // With the 48 bits above, these reads reach 32048 bits, or 4006 bytes. That is beyond the
    // buffer itself, since a 4000-byte file can fill kBufferBytes in RefusesSizesThatDoNotFit.
    for (int i = 0; i < 2000; ++i) EXPECT_EQ(stream.getBits(16), 0u) << i;
}

TEST(MpegStreamBits, WordsAlignedOrNotAndPastTheBody) {
    MpegStream stream = bodyOf({0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11});
    EXPECT_EQ(stream.getWord(), 0x12345678u);
    EXPECT_EQ(stream.getBits(4), 0x9u);
    // Starts at bit 36, so it joins the last 28 bits of the second word to the first four of the
    // short third one.
    EXPECT_EQ(stream.getWord(), 0xABCDEF01u);
    EXPECT_EQ(stream.bitPosition(), 68u);
    // Only the low four bits of 0x11 are left, and 28 zeros complete the word.
    EXPECT_EQ(stream.getWord(), 0x10000000u);
    for (int i = 0; i < 500; ++i) EXPECT_EQ(stream.getWord(), 0u) << i;
}

// The band decoders' reader takes bits at any position as well as in order. A damaged
// frame may ask for many more bits than its body holds: past the body they are zeros,
// also where a longer body before left its words in the buffer.
TEST(BandCodeReader, ReadsAnyPositionAndZerosPastTheBody) {
    std::vector<uint8_t> bytes(MpegStream::kBufferBytes, 0xFF);
    bytes.insert(bytes.end(), {0x12, 0x34, 0x56, 0x78, 0x9A});
    MpegStream stream = streamOf(bytes);
    // Fills the whole buffer with ones, so that a word left over from this body would show up as
    // nonzero bits after the five-byte one is read.
    ASSERT_TRUE(stream.readBody(int(MpegStream::kBufferBytes)));
    ASSERT_TRUE(stream.readBody(5));
    BandCodeReader reader(stream);
    EXPECT_EQ(reader.bitsAt(0, 32), 0x12345678u);
    EXPECT_EQ(reader.bitsAt(4, 32), 0x23456789u);
    // Four bits from the first word, then 0x9A, then four zeros, because the body ends at bit 40.
    EXPECT_EQ(reader.bitsAt(28, 16), 0x89A0u);
    EXPECT_EQ(reader.bitsAt(36, 0), 0u);
    // 40 is the first bit past the body. 63 and 95 make the 32 bits straddle two words, and 1u <<
    // 31 checks a position far outside the buffer.
    for (uint32_t position : {40u, 63u, 64u, 95u, 13824u, 40000u, 1u << 31})
        EXPECT_EQ(reader.bitsAt(position, 32), 0u) << position;
    // The bitsAt calls above left the sequential position alone, so getBits still begins at bit 0.
    EXPECT_EQ(reader.getBits(4), 0x1u);
    EXPECT_EQ(reader.getBits(16), 0x2345u);
    EXPECT_EQ(reader.getBits(20), 0x6789Au);
    EXPECT_EQ(reader.getBits(32), 0u);
    // 4 + 16 + 20 + 32: the position keeps advancing past the 40 bits of the body.
    EXPECT_EQ(reader.position(), 72u);
}

TEST(MpegStreamBody, RefusesSizesThatDoNotFit) {
    MpegStream stream = streamOf(std::vector<uint8_t>(4000, 0x55));
    EXPECT_FALSE(stream.readBody(-4));
    EXPECT_FALSE(stream.readBody(int(MpegStream::kBufferBytes) + 1));
    // The refused sizes must leave the stream usable. kBufferBytes itself is the largest size
    // accepted, and an empty body is valid too.
    EXPECT_TRUE(stream.readBody(int(MpegStream::kBufferBytes)));
    EXPECT_TRUE(stream.readBody(0));
}

TEST(MpegStreamBody, ShortAndFailingReadsFail) {
    MpegStream shortFile = streamOf({1, 2, 3});
    EXPECT_FALSE(shortFile.readBody(8));
    // The file has 100 bytes, far more than the 8 requested, so this failure comes from the read
    // and not from a short file.
    MpegStream failing = streamOf(std::vector<uint8_t>(100), 2);  // read 1 is the tag probe
    EXPECT_FALSE(failing.readBody(8));
}

// The offset counts bytes from the start of the file and is compared only when found is true.
struct SearchCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool strict;
    bool found;
    uint32_t offset;
};

TEST(MpegStreamSearch, FindsHeadersByteByByte) {
    const SearchCase cases[] = {
        {"at start", {0xFF, 0xFB, 0x90, 0x00}, false, true, 0},
        {"after junk", {0x00, 0xFF, 0x12, 0xFF, 0xFF, 0xF3, 0x10, 0x00}, false, true, 3},
        {"too short", {0xFF, 0xFB, 0x90}, false, false, 0},
        {"eleven-bit sync of MPEG 2.5", {0xFF, 0xE3, 0x90, 0x00}, false, true, 0},
        {"reserved version", {0xFF, 0xEB, 0x90, 0x00}, false, false, 0},
        {"empty", {}, false, false, 0},
    };
    for (const auto& c : cases) {
        // A new stream for each case, so the search starts at byte 0 and the first header found is
        // frame 0.
        MpegStream stream = streamOf(c.bytes);
        uint32_t word = 0;
        EXPECT_EQ(stream.readHeaderWord(word, c.strict), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(stream.headerOffset(), c.offset) << c.name;
            EXPECT_EQ(stream.currentFrame(), 0) << c.name;
        }
    }
}

TEST(MpegStreamSearch, StrictSearchSkipsOtherVersionFrequencyOrChannels) {
    // First: MPEG-1 44.1 kHz stereo. Then an LSF one, a 48 kHz one, a mono one, a match.
    std::vector<uint8_t> bytes = {0xFF, 0xFB, 0x90, 0x00, 0xFF, 0xF3, 0x90, 0x00,
                                  0xFF, 0xFB, 0x94, 0x00, 0xFF, 0xFB, 0x90, 0xC0,
                                  0xFF, 0xFD, 0x70, 0x40};
    MpegStream stream = streamOf(bytes);
    uint32_t word = 0;
    ASSERT_TRUE(stream.readHeaderWord(word, false));
    // The mask keeps the sync and version bits, the sampling frequency and the channel mode. For
    // 0xFFFB9000 the pattern is 0xFFF80000.
    stream.setSyncPattern(word & 0xFFF80CC0);
    EXPECT_FALSE(stream.singleChannel());
    ASSERT_TRUE(stream.readHeaderWord(word, true));
    // The match is joint stereo and gives 0xFFF80040 under that mask, so the mode bits need not be
    // equal: both headers have two channels.
    EXPECT_EQ(stream.headerOffset(), 16u);  // another layer and bit rate are accepted
    EXPECT_EQ(word, 0xFFFD7040u);
    // The three headers skipped on the way do not count as frames.
    EXPECT_EQ(stream.currentFrame(), 1);
    EXPECT_EQ(stream.lastFrame(), 1);
}

TEST(MpegStreamTag, SearchStartsAfterAnId3Tag) {
    // A tag of 300 bytes full of sync patterns, with a footer flag.
    std::vector<uint8_t> bytes = {'I', 'D', '3', 4, 0, 0x10, 0, 0, 2, 44};
    // An ID3v2 size has seven bits per byte, so 2 and 44 mean 2 * 128 + 44 = 300. The 10-byte
    // header and 10-byte footer are not included in it, which puts the audio at 320.
    bytes.resize(10 + 300 + 10, 0xFF);
    bytes.insert(bytes.end(), {0xFF, 0xFB, 0x90, 0x00});
    MpegStream stream = streamOf(bytes);
    uint32_t word = 0;
    ASSERT_TRUE(stream.readHeaderWord(word, false));
    EXPECT_EQ(stream.headerOffset(), 320u);
    EXPECT_EQ(stream.firstFrameOffset(), 320u);
    EXPECT_EQ(stream.fileSize(), 324u);
    EXPECT_EQ(stream.audioBytes(), 4u);
}

TEST(MpegStreamCopy, SharesTheFileAndKeepsTheState) {
    // Held by pointer so that the original can be destroyed while the copy is still in use.
    auto original = std::make_unique<MpegStream>(
        std::make_unique<platform::MemoryFile>(std::vector<uint8_t>{0xFF, 0xFB, 0x90, 0x00, 0xAB}));
    uint32_t word = 0;
    ASSERT_TRUE(original->readHeaderWord(word, false));
    ASSERT_TRUE(original->readBody(1));
    MpegStream copy(*original);
    EXPECT_TRUE(copy.borrowed());
    EXPECT_FALSE(original->borrowed());
    original.reset();
    EXPECT_EQ(copy.fileSize(), 5u);
    EXPECT_EQ(copy.currentFrame(), 0);
    // The copy never called readBody, so this byte comes from the body the original had loaded.
    EXPECT_EQ(copy.getBits(8), 0xABu);
}

TEST(MpegStreamOpen, MissingFileShowsTheBox) {
    std::vector<platform::MessageBoxRequest> boxes;
    platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r);
        return int(platform::kAnswerOk);
    });
    // The constructor opens the file and shows the box, so the handler has to be installed before
    // this line.
    MpegStream stream("/nonexistent/tarvoly.mp3");
    // Removed before the assertions, since a failing ASSERT leaves the test at once and the
    // handler refers to the local boxes.
    platform::setMessageBoxHandler(nullptr);
    EXPECT_FALSE(stream.isOpen());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error opening file: /nonexistent/tarvoly.mp3");
    EXPECT_EQ(boxes[0].caption, "Invalid handle");
    EXPECT_EQ(boxes[0].flags, unsigned(platform::kBoxOk));
    uint32_t word = 0;
    EXPECT_FALSE(stream.readHeaderWord(word, false));
}

}  // namespace
