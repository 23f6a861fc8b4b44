// SPDX-License-Identifier: MIT
#pragma once

#include "decoder/band_code_reader.h"
#include "decoder/band_code_runs.h"
#include "decoder/frame_checksum.h"
#include "decoder/frame_header.h"
#include "decoder/layer2_class_reading.h"

// The side information of a Layer II frame as the fast path reads it: every sub-band's
// class of quantisation, scale-factor selection and scale factors by channel, read in
// one pass with the band code reader instead of band by band from the stream. The
// result is that of the Layer II band decoders; its code runs take their place.
class Layer2SideInfo {
public:
    static constexpr int kSubbands = 32;

    // Reads the allocation and the scale-factor selection; a protected frame's checksum
    // takes their bits.
    void readSelection(BandCodeReader& reader, const FrameHeader& header,
                       FrameChecksum* checksum);
    void readScalefactors(BandCodeReader& reader);
    // A run for each channel with bits, in the order of the codes; channel 0 writes from
    // out0 on and channel 1 from out1 (time slot t of the granule at [32 t + sub-band]).
    void addCodeRuns(BandCodeRuns& runs, float* out0, float* out1) const;

private:
    struct Channel {
        const Layer2ClassReading* reading;  // null: no bits
        int scfsi;
        float scalefactor[3];
    };

    int count_ = 0;     // sub-bands
    int channels_ = 1;  // 2 in every mode but single channel
    int bound_ = 0;     // sub-bands from here on share channel 0's codes
    Channel bands_[kSubbands][2] = {};
};
