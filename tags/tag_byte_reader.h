// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/input_file.h"

// Reads the bytes of a tag that lies in [begin, end) of a file, through a small buffer,
// never past end nor past the file's size; a read that fails ends the range. With
// unsynchronisation on, each 0x00 stored after a 0xFF is dropped.
class TagByteReader {
public:
    TagByteReader(platform::InputFile& file, uint64_t begin, uint64_t end,
                  bool unsynchronised = false);

    // Reads up to count bytes; returns how many it read.
    size_t read(uint8_t* out, size_t count);
    // The next count bytes, or as many as the range still holds.
    std::vector<uint8_t> readUpTo(uint64_t count);
    void skip(uint64_t count);
    // Stored bytes left in the range: an upper bound of what reads can return.
    uint64_t remaining() const { return end_ - next_ + (filled_ - used_); }

private:
    bool refill();

    static constexpr size_t kBufferBytes = 4096;

    platform::InputFile& file_;
    uint64_t next_;  // where the buffer's next fill starts
    uint64_t end_;
    bool unsynchronised_;
    bool afterFF_ = false;
    uint8_t buffer_[kBufferBytes];
    size_t used_ = 0;
    size_t filled_ = 0;
};
