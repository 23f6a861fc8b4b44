// SPDX-License-Identifier: MIT
#pragma once

#include "support/layer1_band.h"

// A Layer I sub-band in intensity stereo: one set of samples, a scale factor per channel.
class Layer1IntensityBand : public Layer1Band {
public:
    explicit Layer1IntensityBand(int subband) : Layer1Band(subband) {}

    void readScaleIndices(MpegStream& stream, const FrameHeader& header) override;
    bool emitSample(int channelSelect, SubbandInputFilter* filter0,
                    SubbandInputFilter* filter1) override;

private:
    float scalefactor1_ = 0.0f;
};
