// SPDX-License-Identifier: MIT
#pragma once

#include "support/layer2_band.h"

// A Layer II sub-band coded as two independent channels.
class Layer2StereoBand : public Layer2Band {
public:
    explicit Layer2StereoBand(int subband) : Layer2Band(subband) {}

    void readBitAllocation(MpegStream& stream, const FrameHeader& header,
                           FrameChecksum* checksum) override;
    void readScaleSelection(MpegStream& stream, FrameChecksum* checksum) override;
    void readScaleIndices(MpegStream& stream, const FrameHeader& header) override;
    // Counts one granule for both channels, so the twelfth call ends the frame.
    bool readSampleCodes(MpegStream& stream) override;
    bool emitSample(int channelSelect, SubbandInputFilter* filter0,
                    SubbandInputFilter* filter1) override;

protected:
    // Protected because the intensity band derived from this class uses its allocation and scale
    // factors, while taking the samples from channel0_.
    Channel channel1_;
};
