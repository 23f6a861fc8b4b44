// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Bytes of a file read at any offset without moving its reader: what the frame search
// looks ahead with.
class PeekSource {
public:
    virtual ~PeekSource() = default;
    // Reads up to count bytes at a file offset; the number read.
    virtual uint32_t peek(uint64_t fileOffset, uint8_t* bytes, uint32_t count) = 0;
    virtual uint64_t fileSize() const = 0;
};
