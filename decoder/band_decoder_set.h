// SPDX-License-Identifier: MIT
#pragma once

#include "decoder/band_decoder.h"
#include "decoder/frame_header.h"

// The band decoders of one Layer I or II frame, built in storage that is reused from
// frame to frame, so that decoding makes no heap allocation.
class BandDecoderSet {
public:
    BandDecoderSet();
    ~BandDecoderSet();
    BandDecoderSet(const BandDecoderSet&) = delete;
    BandDecoderSet& operator=(const BandDecoderSet&) = delete;

    // Makes the decoders of sub-bands 0 .. subbandCount - 1 for the header's layer
    // and mode (those of an earlier frame are destroyed first).
    void build(const FrameHeader& header);
    int count() const { return count_; }
    BandDecoder& operator[](int subband) { return *bands_[subband]; }
    // Every band's decodeGranule; true after the last granule of the frame.
    bool decodeGranule(MpegStream& stream, float* out0, float* out1) {
        bool last = true;
        for (int subband = 0; subband < count_; ++subband)
            last = bands_[subband]->decodeGranule(stream, out0, out1);
        return last;
    }

private:
    void clear();

    // Implementation detail; the .cpp sizes the slots for the largest band class.
    struct Storage;
    Storage* storage_;
    BandDecoder* bands_[32] = {};
    int count_ = 0;
};
