// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "decoder/band_code_reader.h"
#include "decoder/band_code_runs.h"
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

    // The fast path, after readScaleIndices: the bands' code runs (see
    // BandDecoder::addCodeRuns) are gathered once, then read granule by granule.
    static constexpr int kGranules = 12;         // a frame's granules in either layer
    static constexpr int kSlotsPerGranule = 3;   // Layer II; Layer I has one
    static constexpr int kSubbands = 32;
    void planGranules(float* out0, float* out1);
    // Reads granule 0..11 of the frame and writes its values.
    void decodeGranule(MpegStream& stream, int granule);

private:
    void clear();

    // Implementation detail; the .cpp sizes the slots for the largest band class.
    struct Storage;
    std::unique_ptr<Storage> storage_;
    BandDecoder* bands_[kSubbands] = {};
    int count_ = 0;
    BandCodeRuns runs_;
    BandCodeReader reader_;
};
