// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "decoder/band_code_reader.h"
#include "decoder/band_code_runs.h"
#include "decoder/frame_checksum.h"
#include "decoder/frame_header.h"

// The side information of a Layer II frame as the frame decoder reads it: in one pass
// with the band code reader, straight into the code runs of the channels with bits.
class Layer2SideInfo {
public:
    // Reads the allocation, making the runs, and the scale-factor selection; a
    // protected frame's checksum takes their bits.
    void readSelection(BandCodeReader& reader, const FrameHeader& header,
                       FrameChecksum* checksum, BandCodeRuns& runs);
    // Then the runs' scale factors.
    void readScalefactors(BandCodeReader& reader, BandCodeRuns& runs) const;

private:
    // The selection of each run, and of channel 1 for an intensity-stereo run.
    uint8_t scfsi_[BandCodeRuns::kCapacity] = {};
    uint8_t otherScfsi_[BandCodeRuns::kCapacity] = {};
};
