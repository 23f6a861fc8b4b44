// SPDX-License-Identifier: MIT
#pragma once

#include "support/band_decoder.h"

// A Layer I sub-band of a single-channel frame: 12 samples a frame.
class Layer1Band : public BandDecoder {
public:
    explicit Layer1Band(int subband) : subband_(subband) {}

    void readBitAllocation(MpegStream& stream, const FrameHeader& header,
                           FrameChecksum* checksum) override;
    void readScaleIndices(MpegStream& stream, const FrameHeader& header) override;
    bool readSampleCodes(MpegStream& stream) override;
    bool emitSample(int channelSelect, SubbandInputFilter* filter0,
                    SubbandInputFilter* filter1) override;
    void readScaleSelection(MpegStream&, FrameChecksum*) override {}

protected:
    // One channel's allocation, scale factor and latest requantised (unscaled) sample;
    // a channel without bits keeps the value 0.
    struct Channel {
        int allocation = 0;
        float scalefactor = 0.0f;
        float sample = 0.0f;

        void readAllocation(MpegStream& stream, FrameChecksum* checksum);
        void readScalefactor(MpegStream& stream);
        void readSample(MpegStream& stream);
        float value() const { return sample * scalefactor; }
    };

    // Counts the samples of the frame; true after the twelfth.
    bool nextSample();

    int subband_;
    int sampleCounter_ = 0;
    Channel channel0_;
};
