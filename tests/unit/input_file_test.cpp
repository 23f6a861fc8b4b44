// SPDX-License-Identifier: MIT
#include "platform/input_file.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/memory_file.h"
#include "platform/reopening_file.h"
#include "platform/streaming_file.h"
#include "repeating_file.h"
#include "test_support.h"

namespace {

constexpr uint64_t k4GiB = uint64_t(1) << 32;

// 251 bytes (a prime, so no power of two lines up with it): byte at offset o is o % 251.
std::vector<uint8_t> countingPattern() {
    std::vector<uint8_t> pattern(251);
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = uint8_t(i);
    return pattern;
}

// Reads count bytes at offset and checks each against the counting pattern.
void expectPatternAt(platform::InputFile& file, uint64_t offset, uint32_t count) {
    ASSERT_TRUE(file.seekTo(offset));
    std::vector<uint8_t> bytes(count);
    ASSERT_EQ(file.read(bytes.data(), count), long(count));
    for (uint32_t i = 0; i < count; ++i)
        ASSERT_EQ(bytes[i], uint8_t((offset + i) % 251)) << "offset " << offset + i;
    EXPECT_EQ(file.position(), offset + count);
}

TEST(BufferedFile, ReadsAndSeeksPast4GiBToTheEnd) {
    const uint64_t size = 5 * k4GiB / 4 + 7;
    auto file = bufferedRepeatingFile(countingPattern(), size);
    EXPECT_EQ(file->size(), size);
    // Across the 4 GiB mark, in one read and in reads that refill the buffer.
    expectPatternAt(*file, k4GiB - 100, 300);
    expectPatternAt(*file, k4GiB - 5, 40000);
    ASSERT_TRUE(file->seekBy(-40100));
    EXPECT_EQ(file->position(), k4GiB - 105);
    expectPatternAt(*file, k4GiB - 105, 10);
    // The end: the last bytes, then nothing (no wrap to the start).
    ASSERT_TRUE(file->seekTo(size - 3));
    uint8_t tail[8];
    EXPECT_EQ(file->read(tail, 8), 3);
    EXPECT_EQ(file->read(tail, 8), 0);
    EXPECT_EQ(file->position(), size);
}

TEST(InputFile, SeekByRefusesToGoBeforeTheStart) {
    platform::MemoryFile file(std::vector<uint8_t>(10));
    ASSERT_TRUE(file.seekTo(3));
    EXPECT_FALSE(file.seekBy(-4));
    EXPECT_FALSE(file.seekBy(INT64_MIN));
    EXPECT_EQ(file.position(), 3u);
    EXPECT_TRUE(file.seekBy(-3));
    EXPECT_EQ(file.position(), 0u);
    EXPECT_TRUE(file.seekBy(int64_t(k4GiB)));
    EXPECT_EQ(file.position(), k4GiB);
    uint8_t byte;
    EXPECT_EQ(file.read(&byte, 1), 0);
}

// A sparse file of the file system a little over 4 GiB: its size and its last bytes.
TEST(InputFile, FileOfTheFileSystemPast4GiB) {
    std::string name = ::testing::TempDir() + "tarvoly_past_4gib.bin";
    {
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.seekp(std::streamoff(k4GiB + 1));
        out.write("TAIL", 4);
        ASSERT_TRUE(out.good());
    }
    auto file = platform::openInputFile(name.c_str());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), k4GiB + 5);
    ASSERT_TRUE(file->seekTo(k4GiB - 1));
    char bytes[8] = {};
    EXPECT_EQ(file->read(bytes, 8), 6);
    EXPECT_EQ(std::string(bytes, 6), std::string("\0\0TAIL", 6));
    EXPECT_EQ(file->position(), k4GiB + 5);
    file.reset();
    std::remove(name.c_str());
}

// Let go, it holds no handle and goes on where it was at the next read or seek; a file
// gone meanwhile reads as a failure.
TEST(ReopeningFile, LetsGoOfItsHandleAndGoesOnWhereItWas) {
    std::string name = ::testing::TempDir() + "tarvoly_reopening.bin";
    std::vector<uint8_t> pattern = countingPattern();
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(pattern.data()),
                                                std::streamsize(pattern.size()));
    auto file = std::make_unique<platform::ReopeningFile>(name, platform::openInputFile(name.c_str()));
    expectPatternAt(*file, 10, 20);
    file->letGo();
    EXPECT_FALSE(file->holdsHandle());
    EXPECT_EQ(openHandlesOn(name), 0);
    EXPECT_EQ(file->position(), 30u);
    EXPECT_EQ(file->size(), 251u);
    uint8_t next = 0;
    EXPECT_EQ(file->read(&next, 1), 1);
    EXPECT_EQ(next, 30);
    EXPECT_EQ(openHandlesOn(name), 1);
    file->letGo();
    expectPatternAt(*file, 200, 51);

    file->letGo();
    std::string moved = name + ".moved";
    ASSERT_EQ(std::rename(name.c_str(), moved.c_str()), 0);
    EXPECT_EQ(file->read(&next, 1), -1);
    EXPECT_FALSE(file->seekTo(0));
    std::remove(moved.c_str());
}

}  // namespace

// A pipe: bytes of the counting pattern in reads of at most 1000 bytes, no seeking.
class PipeSource : public platform::InputFile {
public:
    explicit PipeSource(uint64_t size) : size_(size) {}
    long read(void* buffer, uint32_t count) override {
        auto* out = static_cast<uint8_t*>(buffer);
        uint32_t n = uint32_t(std::min<uint64_t>({count, 1000, size_ - position_}));
        for (uint32_t i = 0; i < n; ++i) out[i] = uint8_t((position_ + i) % 251);
        position_ += n;
        return long(n);
    }
    bool seekTo(uint64_t) override { return false; }
    uint64_t position() const override { return position_; }
    uint64_t size() const override { return 0; }

private:
    uint64_t size_;
    uint64_t position_ = 0;
};

TEST(StreamingFile, StepsBackOverWhatItKeepsAndSkipsAheadByReading) {
    const uint64_t size = 3 * 1024 * 1024 + 17;
    platform::StreamingFile file(std::make_unique<PipeSource>(size));
    EXPECT_FALSE(file.seekable());
    expectPatternAt(file, 0, 5000);
    EXPECT_EQ(file.size(), 5000 + platform::StreamingFile::kUnknownRest);  // what has come, and more
    expectPatternAt(file, 10, 100);  // back, within what is kept
    expectPatternAt(file, 2 * 1024 * 1024, 3000);  // far ahead: read through
    const uint64_t kept = 2 * 1024 * 1024 + 3000 - platform::StreamingFile::kKeptBehind;
    expectPatternAt(file, kept, 10);
    EXPECT_FALSE(file.seekTo(10));  // long gone
    // The end: the size is known, and a read there gives what is left, then nothing.
    ASSERT_TRUE(file.seekTo(size - 3));
    uint8_t tail[8];
    EXPECT_EQ(file.read(tail, 8), 3);
    EXPECT_EQ(file.read(tail, 8), 0);
    EXPECT_EQ(file.size(), size);
}
