// SPDX-License-Identifier: MIT
#pragma once

#include "support/layer2_stereo_band.h"

// A Layer II sub-band in intensity stereo: the channels share one allocation and one
// set of samples but keep their own scale-factor selection and scale factors.
class Layer2IntensityBand : public Layer2StereoBand {
public:
    explicit Layer2IntensityBand(int subband) : Layer2StereoBand(subband) {}

    void readBitAllocation(MpegStream& stream, const FrameHeader& header,
                           FrameChecksum* checksum) override;
    bool readSampleCodes(MpegStream& stream) override;
    bool emitSample(int channelSelect, SubbandInputFilter* filter0,
                    SubbandInputFilter* filter1) override;
};
