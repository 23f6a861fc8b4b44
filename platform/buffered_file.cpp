// SPDX-License-Identifier: MIT
#include "platform/buffered_file.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Serves reads from a 16384-byte window over the inner file and refills it when position_ falls
// outside. A seek only moves position_, so an offset the inner file refuses shows at the next
// read.
BufferedFile::BufferedFile(std::unique_ptr<InputFile> file)
    : file_(std::move(file)), position_(file_->position()) {}

bool BufferedFile::refill() {
    // The inner file stands where its last read ended, so it is placed anew.
    if (!file_->seekTo(position_)) return false;
    long got = file_->read(buffer_, kBufferBytes);
    if (got < 0) return false;
    bufferStart_ = position_;
    bufferFill_ = static_cast<uint32_t>(got);
    return true;
}

long BufferedFile::read(void* buffer, uint32_t count) {
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < count) {
        bool inBuffer = position_ >= bufferStart_ && position_ < bufferStart_ + bufferFill_;
        if (!inBuffer) {
            // Bytes already copied are returned as a short read; -1 means nothing was copied.
            if (!refill()) return done > 0 ? static_cast<long>(done) : -1;
            if (bufferFill_ == 0) break;
        }
        auto offset = static_cast<uint32_t>(position_ - bufferStart_);
        // Ten bytes at 16380 with the buffer from 0: 4 come from here, 6 after a refill.
        uint32_t n = std::min(count - done, bufferFill_ - offset);
        std::memcpy(out + done, buffer_ + offset, n);
        done += n;
        position_ += n;
    }
    return static_cast<long>(done);
}

bool BufferedFile::seekTo(uint64_t offset) {
    position_ = offset;
    return true;
}

}  // namespace platform
