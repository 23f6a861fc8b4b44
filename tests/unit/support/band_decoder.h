// SPDX-License-Identifier: MIT
#pragma once

#include "decoder/frame_checksum.h"
#include "decoder/frame_header.h"
#include "decoder/mpeg_stream.h"
#include "support/subband_input_filter.h"

// Decodes one sub-band of a Layer I or II frame, sample by sample, as the standard
// describes it: the reference that the decoder's frame-at-once path is compared with.
// channelSelect: 0 both channels, 1 left only, 2 (or anything else) right only;
// filter1 is null unless both are output.
class BandDecoder {
public:
    virtual ~BandDecoder() = default;
    virtual void readBitAllocation(MpegStream& stream, const FrameHeader& header,
                                   FrameChecksum* checksum) = 0;
    virtual void readScaleIndices(MpegStream& stream, const FrameHeader& header) = 0;
    // True when the last group of the frame has been read.
    virtual bool readSampleCodes(MpegStream& stream) = 0;
    // True when the samples of the last readSampleCodes are all passed on.
    virtual bool emitSample(int channelSelect, SubbandInputFilter* filter0,
                            SubbandInputFilter* filter1) = 0;
    // Layer II only (the Layer I classes do nothing).
    virtual void readScaleSelection(MpegStream& stream, FrameChecksum* checksum) = 0;
};
