// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "decoder/band_code_reader.h"
#include "decoder/band_code_runs.h"
#include "decoder/band_decoder.h"
#include "decoder/frame_header.h"
#include "decoder/layer2_side_info.h"

// The band decoders of one Layer I or II frame, built in storage that is reused from
// frame to frame, so that decoding makes no heap allocation.
class BandDecoderSet {
public:
    BandDecoderSet();
    ~BandDecoderSet();
    BandDecoderSet(const BandDecoderSet&) = delete;
    BandDecoderSet& operator=(const BandDecoderSet&) = delete;

    // Makes the decoders of sub-bands 0 .. subbandCount - 1 for the header's layer
    // and mode (those of an earlier frame are destroyed first), to be driven band by
    // band; the fast path below makes what it needs itself.
    void build(const FrameHeader& header);
    int count() const { return count_; }
    BandDecoder& operator[](int subband) { return *bands_[subband]; }

    // The fast path. Reads the frame's side information (Layer I through the band
    // decoders, Layer II in one pass); false when the frame's checksum fails and it is
    // dropped.
    bool readSideInfo(MpegStream& stream, FrameHeader& header, FrameChecksum* checksum);
    static constexpr int kGranules = 12;         // a frame's granules in either layer
    static constexpr int kSlotsPerGranule = 3;   // Layer II; Layer I has one
    static constexpr int kSubbands = 32;
    static constexpr int kMaxSlots = kGranules * kSlotsPerGranule;
    // Then reads the frame's codes, run by run (see BandDecoder::addCodeRuns): time slot
    // t of channel 0 goes to out0[32 t + sub-band] and of channel 1 to out1 (12 slots
    // in Layer I, 36 in Layer II). Sub-bands without bits are left as they are.
    void decodeFrame(float* out0, float* out1);

private:
    template <class Bands>
    void makeBands(const FrameHeader& header);
    void clear();

    // Implementation detail; the .cpp sizes the slots for the largest band class.
    struct Storage;
    std::unique_ptr<Storage> storage_;
    BandDecoder* bands_[kSubbands] = {};
    int count_ = 0;
    Layer2SideInfo layer2_;
    BandCodeRuns runs_;
    BandCodeReader reader_;
};
