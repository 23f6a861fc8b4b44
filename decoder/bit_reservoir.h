// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstring>

// The most recent 4096 bytes of Layer III main data, read bit by bit. The read
// position is a running bit count; its byte lies in slot (count / 8) mod 4096, so
// every slot index stays inside the ring whatever the stream holds. Each byte is
// stored twice (slot and slot + 4096), so that a read of up to eight bytes from any
// slot is one contiguous load.
class BitReservoir {
public:
    static constexpr int kBytes = 4096;

    void putByte(int value) {
        buffer_[writeIndex_] = buffer_[writeIndex_ + kBytes] = static_cast<uint8_t>(value);
        writeIndex_ = (writeIndex_ + 1) & (kBytes - 1);
    }

    // The next n bits (0..32), first bit on top.
    uint32_t getBits(int n) {
        if (n <= 0) return 0;
        uint32_t value = peekBits(n);
        totalBits_ += n;
        return value;
    }
    uint32_t getBit() { return getBits(1); }

    // The next n bits (1..32) without moving.
    uint32_t peekBits(int n) const {
        return static_cast<uint32_t>((window() << (totalBits_ & 7)) >> (64 - n));
    }
    void skipBits(int n) { totalBits_ += n; }

    int bitsRead() const { return totalBits_; }
    void rewindBits(int n) { totalBits_ -= n; }
    void rewindBytes(int n) { totalBits_ -= 8 * n; }

private:
    // Eight bytes from the current byte on, the first in the top byte.
    uint64_t window() const {
        uint64_t word;
        std::memcpy(&word, buffer_ + ((totalBits_ >> 3) & (kBytes - 1)), sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        word = __builtin_bswap64(word);
#endif
        return word;
    }

    int writeIndex_ = 0;
    int totalBits_ = 0;  // bits consumed, lowered by the rewinds
    uint8_t buffer_[2 * kBytes] = {};
};
