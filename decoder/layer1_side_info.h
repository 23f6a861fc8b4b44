// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "decoder/band_code_reader.h"
#include "decoder/band_code_runs.h"
#include "decoder/frame_checksum.h"
#include "decoder/frame_header.h"

// The side information of a Layer I frame as the frame decoder reads it: with the band
// code reader, straight into the code runs of the channels with bits.
class Layer1SideInfo {
public:
    // Reads the allocation; a protected frame's checksum takes its bits.
    void readAllocation(BandCodeReader& reader, const FrameHeader& header, FrameChecksum* checksum);
    // Then the scale factors of the channels with bits, making their runs.
    void readScalefactors(BandCodeReader& reader, BandCodeRuns& runs) const;

private:
    static constexpr int kSubbands = 32;

    // Each sub-band's allocation code by channel (0: no bits); from the bound on,
    // channel 1 shares channel 0's codes.
    uint8_t allocation_[kSubbands][2] = {};
    int count_ = 0;
    int channels_ = 1;
    int bound_ = 0;
};
