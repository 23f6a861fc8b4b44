// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "decoder/frame_header.h"
#include "support/band_decoder.h"

// The sample-by-sample band decoders of one Layer I or II frame, built in storage that
// is reused from frame to frame.
class BandDecoderSet {
public:
    static constexpr int kSubbands = 32;

    BandDecoderSet();
    ~BandDecoderSet();
    BandDecoderSet(const BandDecoderSet&) = delete;
    BandDecoderSet& operator=(const BandDecoderSet&) = delete;

    // Makes the decoders of sub-bands 0 .. subbandCount - 1 for the header's layer
    // and mode (those of an earlier frame are destroyed first), to be driven band by
    // band.
    void build(const FrameHeader& header);
    int count() const { return count_; }
    BandDecoder& operator[](int subband) { return *bands_[subband]; }

private:
    template <class Bands>
    void makeBands(const FrameHeader& header);
    void clear();

    // Implementation detail; the .cpp sizes the slots for the largest band class.
    struct Storage;
    std::unique_ptr<Storage> storage_;
    BandDecoder* bands_[kSubbands] = {};
    int count_ = 0;
};
