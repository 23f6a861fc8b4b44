// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The CRC-16 that protects a frame (generator x^16 + x^15 + x^2 + 1, start 0xFFFF).
class FrameChecksum {
public:
    // Feeds the low count bits of value, most significant first.
    void addBits(uint32_t value, unsigned count) {
        for (unsigned i = count; i-- > 0;) {
            bool bit = (value >> i) & 1;
            bool top = (crc_ & 0x8000) != 0;
            crc_ = uint16_t(crc_ << 1);
            if (bit != top) crc_ ^= 0x8005;
        }
    }
    // Returns the accumulated value and starts again.
    uint16_t take() {
        uint16_t value = crc_;
        crc_ = 0xFFFF;
        return value;
    }

private:
    uint16_t crc_ = 0xFFFF;
};
