// SPDX-License-Identifier: MIT
#pragma once

#include "decoder/layer1_band.h"

// A Layer I sub-band in intensity stereo: one set of samples, a scale factor per channel.
class Layer1IntensityBand : public Layer1Band {
public:
    explicit Layer1IntensityBand(int subband) : Layer1Band(subband) {}

    void readScaleIndices(MpegStream& stream, const FrameHeader& header) override;
    bool emitSample(int channelSelect, PolyphaseFilter* filter0,
                    PolyphaseFilter* filter1) override;
    void addCodeRuns(BandCodeRuns& runs) const override;

private:
    float scalefactor1_ = 0.0f;
};
