// SPDX-License-Identifier: MIT
#pragma once

#include "support/band_decoder.h"
#include "decoder/layer12_tables.h"

// A Layer II sub-band of a single-channel frame: 12 granules of 3 samples a frame.
class Layer2Band : public BandDecoder {
public:
    explicit Layer2Band(int subband) : subband_(subband) {}

    void readBitAllocation(MpegStream& stream, const FrameHeader& header,
                           FrameChecksum* checksum) override;
    void readScaleIndices(MpegStream& stream, const FrameHeader& header) override;
    bool readSampleCodes(MpegStream& stream) override;
    bool emitSample(int channelSelect, SubbandInputFilter* filter0,
                    SubbandInputFilter* filter1) override;
    void readScaleSelection(MpegStream& stream, FrameChecksum* checksum) override;

protected:
    // One channel's allocation, scale factors, class of quantisation and the three
    // requantised (unscaled) samples of the latest granule; a channel without bits
    // keeps the value 0.
    struct Channel {
        int allocation = 0;
        int scfsi = 0;
        float scalefactor[3] = {};
        const QuantizationClass* quantization = nullptr;
        const float (*groups)[4] = nullptr;  // ungrouping table of a grouped class
        int groupCount = 0;
        float factor = 0.0f;  // 2^(1 - bits): code to a fraction in [-1, 1)
        float samples[3] = {};

        void readAllocation(MpegStream& stream, const AllocationRow& row,
                            FrameChecksum* checksum);
        void readScfsi(MpegStream& stream, FrameChecksum* checksum);
        void readScalefactors(MpegStream& stream);
        void readSamples(MpegStream& stream);
        float value(int position, int part) const {
            return samples[position] * scalefactor[part];
        }
    };

    // The allocation row of this sub-band in the frame's table.
    const AllocationRow& allocationRow(const FrameHeader& header) const;
    // Counts the granules of the frame; true after the twelfth.
    bool nextGranule();
    // Moves on within the granule; true after its third sample.
    bool nextPosition();

    int subband_;
    int granule_ = 0;
    int part_ = 0;  // which of the three scale factors the current granule uses
    int groupPosition_ = 0;
    Channel channel0_;
};
