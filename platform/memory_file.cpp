// SPDX-License-Identifier: MIT
#include "platform/memory_file.h"

#include <algorithm>
#include <cstring>

namespace platform {

// Reads copy out of the vector from position_, which a seek may put past the end; a read there
// returns 0.
MemoryFile::MemoryFile(std::vector<uint8_t> bytes, int failingRead)
    : bytes_(std::move(bytes)), failingRead_(failingRead) {}

long MemoryFile::read(void* buffer, uint32_t count) {
    ++readsDone_;
    // With failingRead 2 the first read succeeds, and the second and later ones return -1.
    if (failingRead_ > 0 && readsDone_ >= failingRead_) return -1;
    uint64_t available = position_ < size() ? size() - position_ : 0;
    auto n = static_cast<uint32_t>(std::min<uint64_t>(count, available));
    if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return static_cast<long>(n);
}

bool MemoryFile::seekTo(uint64_t offset) {
    position_ = offset;
    return true;
}

}  // namespace platform
