// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "decoder/mpeg_stream.h"

// Reads the sample codes of a Layer I or II frame for the band decoders' fast path: it
// takes the stream's bits 32 at a time into a cache, so that most codes cost a shift.
// It runs up to 47 bits ahead of the codes it hands out, which is harmless as the codes
// end the frame's audio data; bits past the body read as zeros, as from the stream.
class BandCodeReader {
public:
    // The next n bits (0..16), first bit on top.
    uint32_t getBits(MpegStream& stream, unsigned n) {
        if (count_ < n) refill(stream);
        uint32_t value = uint32_t(cache_ >> 1 >> (63 - n));  // two shifts: n may be 0
        cache_ <<= n;
        count_ -= n;
        return value;
    }

private:
    void refill(MpegStream& stream) {
        cache_ |= uint64_t(stream.getWord()) << (32 - count_);
        count_ += 32;
    }

    uint64_t cache_ = 0;  // the next bits, first on top
    unsigned count_ = 0;
};
