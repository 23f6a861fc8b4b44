// SPDX-License-Identifier: MIT
#pragma once

#include "support/layer1_band.h"

// A Layer I sub-band coded as two independent channels.
class Layer1StereoBand : public Layer1Band {
public:
    explicit Layer1StereoBand(int subband) : Layer1Band(subband) {}

    void readBitAllocation(MpegStream& stream, const FrameHeader& header,
                           FrameChecksum* checksum) override;
    void readScaleIndices(MpegStream& stream, const FrameHeader& header) override;
    // Reads one sample per channel but counts the pair as one step of the twelve.
    bool readSampleCodes(MpegStream& stream) override;
    bool emitSample(int channelSelect, SubbandInputFilter* filter0,
                    SubbandInputFilter* filter1) override;

private:
    // Has its own allocation, so it can be silent while the inherited channel0_ carries bits, or
    // the other way round.
    Channel channel1_;
};
