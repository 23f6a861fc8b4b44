// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>

#include "decoder/mpeg_stream.h"

// Reads the body of a Layer I or II frame for the band decoders' fast path, in order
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

    // The next n bits (0..32), first bit on top.
    uint32_t getBits(unsigned n) {
        const uint32_t value = bitsAt(position_, n);
        position_ += n;
        return value;
    }

    // The n bits (0..32) at a position of the body, first bit on top.
    uint32_t bitsAt(uint32_t position, unsigned n) const {
        const uint32_t index = std::min(position / 32, lastWord_);
        const uint64_t window = uint64_t(words_[index]) << 32 | words_[index + 1];
        const uint64_t bits = window << (position % 32);  // at least 33 valid bits
        return uint32_t(bits >> 1 >> (63 - n));  // two shifts: n may be 0
    }

    uint32_t position() const { return position_; }

private:
    static constexpr uint32_t kNoWords[2] = {};

    const uint32_t* words_ = kNoWords;
    uint32_t lastWord_ = 0;
    uint32_t position_ = 0;  // in bits from the body's start
};
