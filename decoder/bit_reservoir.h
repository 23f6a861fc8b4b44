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

    // The read position copied out for a hot loop, with the next bits cached in a
    // register: a peek costs a shift, and a load only when fewer bits are cached than it
    // asks for. commit() hands the position back. Hot loops keep a Reader in a local
    // variable, so that its fields live in registers.
    class Reader {
    public:
        explicit Reader(const BitReservoir& reservoir) : ring_(reservoir.buffer_), end_(reservoir.totalBits_) {}

        // The next n bits (1..32) without moving.
        uint32_t peekBits(int n) {
            if (cached_ < n) refill();
            return static_cast<uint32_t>(cache_ >> (64 - n));
        }
        // Moves on by n bits (0..32) that a peek has just shown.
        void skipBits(int n) {
            cache_ <<= n;
            cached_ -= n;
        }
        // The next n bits (0..32), first bit on top.
        uint32_t getBits(int n) {
            if (n <= 0) return 0;
            uint32_t value = peekBits(n);
            skipBits(n);
            return value;
        }
        uint32_t getBit() { return getBits(1); }
        int bitsRead() const { return end_ - cached_; }
        void moveTo(int position) {
            end_ = position;
            cached_ = 0;
        }
        void commit(BitReservoir& reservoir) const { reservoir.totalBits_ = bitsRead(); }

    private:
        // Caches the eight bytes from the current byte on, less the bits already read.
        void refill() {
            const int position = bitsRead();
            uint64_t word;
            std::memcpy(&word, ring_ + ((position >> 3) & (kBytes - 1)), sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            word = __builtin_bswap64(word);
#endif
            cache_ = word << (position & 7);
            cached_ = 64 - (position & 7);
            end_ = position + cached_;
        }

        const uint8_t* ring_;
        int end_;  // the bit position just past the cached bits
        uint64_t cache_ = 0;
        int cached_ = 0;  // valid bits on top of cache_
    };

    void putByte(int value) {
        buffer_[writeIndex_] = buffer_[writeIndex_ + kBytes] = static_cast<uint8_t>(value);
        writeIndex_ = (writeIndex_ + 1) & (kBytes - 1);
    }
    // Four bytes, the first in the top byte of word.
    void putWord(uint32_t word) {
        if (writeIndex_ > kBytes - 4) {  // the copy would run past the ring's end
            for (int shift = 24; shift >= 0; shift -= 8) putByte(static_cast<int>(word >> shift));
            return;
        }
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        word = __builtin_bswap32(word);
#endif
        std::memcpy(buffer_ + writeIndex_, &word, sizeof word);
        std::memcpy(buffer_ + writeIndex_ + kBytes, &word, sizeof word);
        writeIndex_ = (writeIndex_ + 4) & (kBytes - 1);
    }

    // The next n bits (0..32), first bit on top.
    uint32_t getBits(int n) {
        Reader reader(*this);
        uint32_t value = reader.getBits(n);
        reader.commit(*this);
        return value;
    }
    uint32_t getBit() { return getBits(1); }
    void skipBits(int n) { totalBits_ += n; }

    int bitsRead() const { return totalBits_; }
    void rewindBytes(int n) { totalBits_ -= 8 * n; }

private:
    int writeIndex_ = 0;
    int totalBits_ = 0;  // bits consumed, lowered by the rewinds
    uint8_t buffer_[2 * kBytes] = {};
};
