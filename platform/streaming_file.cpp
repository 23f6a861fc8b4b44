// SPDX-License-Identifier: MIT
#include "platform/streaming_file.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Puts a sliding window of bytes, beginning at start_, over a source that only reads forward. A
// seek merely moves position_; the next read has fillTo pull chunks until the request is covered.
// After each chunk dropBehind trims the window's front.
StreamingFile::StreamingFile(std::unique_ptr<InputFile> source) : source_(std::move(source)) {}

bool StreamingFile::fillTo(uint64_t offset) {
    while (!ended_ && end() < offset) {
        size_t had = bytes_.size();
        bytes_.resize(had + kChunkBytes);
        long got = source_->read(bytes_.data() + had, kChunkBytes);
        bytes_.resize(had + size_t(std::max(got, 0L)));
        if (got < 0) return false;
        ended_ = got == 0;
        dropBehind();
    }
    return true;
}

// Far ahead (a tag's pictures skipped) nothing is kept of what lies between.
void StreamingFile::dropBehind() {
    uint64_t keepFrom = position_ > kKeptBehind ? position_ - kKeptBehind : 0;
    // Waits until a whole chunk can go, as each erase moves the remaining bytes down. With start_
    // 0 and position_ 400000, keepFrom is 137856, and that many buffered bytes go.
    if (keepFrom <= start_ || keepFrom - start_ < kChunkBytes) return;
    size_t dropped = size_t(std::min<uint64_t>(keepFrom - start_, bytes_.size()));
    bytes_.erase(bytes_.begin(), bytes_.begin() + long(dropped));
    start_ += dropped;
}

long StreamingFile::read(void* buffer, uint32_t count) {
    // When the source fails, bytes already held past position_ are still handed out first.
    if (!fillTo(position_ + count) && end() <= position_) return -1;
    if (position_ < start_) return -1;
    uint64_t available = end() > position_ ? end() - position_ : 0;
    uint32_t n = uint32_t(std::min<uint64_t>(count, available));
    std::memcpy(buffer, bytes_.data() + (position_ - start_), n);
    position_ += n;
    return long(n);
}

bool StreamingFile::seekTo(uint64_t offset) {
    if (offset < start_) return false;
    position_ = offset;
    return true;
}

}  // namespace platform
