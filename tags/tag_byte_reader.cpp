// SPDX-License-Identifier: MIT
#include "tags/tag_byte_reader.h"

#include <algorithm>
#include <cstring>

// Serves a byte range of a file through a fixed buffer that refill loads and read drains. Both
// ends are clamped to the file size, with next_ set first because end_ is derived from it, so end_
// - next_ cannot wrap. A failed fill pulls end_ back to next_, which leaves nothing for later
// calls.
TagByteReader::TagByteReader(platform::InputFile& file, uint64_t begin, uint64_t end,
                             bool unsynchronised)
    : file_(file),
      next_(std::min(begin, file.size())),
      end_(std::max(next_, std::min(end, file.size()))),
      unsynchronised_(unsynchronised) {}

bool TagByteReader::refill() {
    used_ = filled_ = 0;
    if (next_ >= end_ || !file_.seekTo(next_)) {
        end_ = next_;
        return false;
    }
    auto want = static_cast<uint32_t>(std::min<uint64_t>(kBufferBytes, end_ - next_));
    long got = file_.read(buffer_, want);
    if (got <= 0) {
        end_ = next_;
        return false;
    }
    filled_ = size_t(got);
    next_ += filled_;
    return true;
}

size_t TagByteReader::read(uint8_t* out, size_t count) {
    size_t done = 0;
    while (done < count && (used_ < filled_ || refill())) {
        if (!unsynchronised_) {
            size_t n = std::min(count - done, filled_ - used_);
            std::memcpy(out + done, buffer_ + used_, n);
            used_ += n;
            done += n;
            continue;
        }
        uint8_t byte = buffer_[used_++];
        // The flag outlives the buffer and the call, so a pair split between two fills is still
        // recognised. FF 00 00 gives FF 00, since dropping a zero clears it.
        if (afterFF_ && byte == 0x00) {
            afterFF_ = false;
            continue;
        }
        afterFF_ = byte == 0xFF;
        out[done++] = byte;
    }
    return done;
}

std::vector<uint8_t> TagByteReader::readUpTo(uint64_t count) {
    // Bounded by remaining(), so a huge count from a tag cannot cause a huge allocation.
    std::vector<uint8_t> bytes(size_t(std::min(count, remaining())));
    bytes.resize(read(bytes.data(), bytes.size()));
    return bytes;
}

void TagByteReader::skip(uint64_t count) {
    // count is in decoded bytes, so the stored ones must be read through to find the dropped
    // zeros.
    if (unsynchronised_) {
        uint8_t scrap[256];
        while (count > 0) {
            size_t n = read(scrap, size_t(std::min<uint64_t>(count, sizeof scrap)));
            if (n == 0) return;
            count -= n;
        }
        return;
    }
    uint64_t buffered = filled_ - used_;
    if (count <= buffered) {
        used_ += size_t(count);
        return;
    }
    next_ += std::min(count - buffered, end_ - next_);
    used_ = filled_ = 0;
}
