// SPDX-License-Identifier: MIT
#include "decoder/block_reader.h"

#include <algorithm>
#include <cstring>

// Serves small reads from one cached block, refilled from the requested offset on a miss; a miss
// larger than the block bypasses it.
uint32_t BlockReader::peek(uint64_t fileOffset, uint8_t* bytes, uint32_t count) {
    uint64_t end = start_ + fill_;
    bool inside = fileOffset >= start_ && fileOffset <= end;
    // At the file's end a short answer is final, so no refill is tried.
    bool complete = inside && (count <= end - fileOffset || end >= fileSize());
    if (!complete && count <= kBlockBytes) {
        start_ = fileOffset;
        fill_ = source_.peek(fileOffset, block_.data(), kBlockBytes);
        end = start_ + fill_;
    } else if (!complete) {
        return source_.peek(fileOffset, bytes, count);
    }
    // Here fileOffset never exceeds end, so the subtraction cannot wrap.
    uint32_t available = uint32_t(std::min<uint64_t>(count, end - fileOffset));
    std::memcpy(bytes, block_.data() + (fileOffset - start_), available);
    return available;
}
