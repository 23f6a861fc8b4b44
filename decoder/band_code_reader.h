// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "decoder/mpeg_stream.h"

// Reads the body of a Layer I or II frame for the frame decoder, in order
// or at any position: each read takes a 64-bit window of two words, with no branch.
// The window never starts past the first zero word after the body, so reads at or past
// its end give zeros, as from the stream, however many bits a damaged frame asks for.
class BandCodeReader {
public:
    BandCodeReader() = default;
    // From the stream's position on.
    explicit BandCodeReader(const MpegStream& stream)
        : words_(stream.bodyWords()), lastWord_(stream.bodyWordCount()),
          position_(stream.bitPosition()) {}

    // The next n bits (0..32), first bit on top: from a cache of the next 32 bits, which
    // most short fields of the side information find filled.
    uint32_t getBits(unsigned n) {
        if (n > cached_) {
            cache_ = uint64_t(bitsAt(position_, 32)) << 32;
            cached_ = 32;
        }
        const uint32_t value = uint32_t(cache_ >> 1 >> (63 - n));  // two shifts: n may be 0
        cache_ <<= n;
        cached_ -= n;
        position_ += n;
        return value;
    }

    // The n bits (0..32) at a position of the body, first bit on top.
    uint32_t bitsAt(uint32_t position, unsigned n) const {
        const uint32_t index = std::min(position / 32, lastWord_);
        uint64_t pair;  // the two words in one load
        std::memcpy(&pair, words_ + index, sizeof pair);
        const uint64_t window = kLittleEndian ? pair << 32 | pair >> 32 : pair;
        const uint64_t bits = window << (position % 32);  // at least 33 valid bits
        return uint32_t(bits >> 1 >> (63 - n));  // two shifts: n may be 0
    }

    uint32_t position() const { return position_; }

private:
    static constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    static constexpr uint32_t kNoWords[2] = {};

    const uint32_t* words_ = kNoWords;
    uint32_t lastWord_ = 0;
    uint32_t position_ = 0;  // in bits from the body's start
    uint64_t cache_ = 0;     // the bits from position_ on, first on top
    unsigned cached_ = 0;
};
