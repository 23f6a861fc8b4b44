// SPDX-License-Identifier: MIT
#pragma once

#include "decoder/band_code_runs.h"
#include "decoder/frame_checksum.h"
#include "decoder/frame_header.h"
#include "decoder/mpeg_stream.h"
#include "decoder/polyphase_filter.h"

// Decodes one sub-band of a Layer I or II frame. channelSelect: 0 both channels,
// 1 left only, 2 (or anything else) right only; filter1 is null unless both are output.
class BandDecoder {
public:
    virtual ~BandDecoder() = default;
    virtual void readBitAllocation(MpegStream& stream, const FrameHeader& header,
                                   FrameChecksum* checksum) = 0;
    virtual void readScaleIndices(MpegStream& stream, const FrameHeader& header) = 0;
    // True when the last group of the frame has been read.
    virtual bool readSampleCodes(MpegStream& stream) = 0;
    // True when the samples of the last readSampleCodes are all passed on.
    virtual bool emitSample(int channelSelect, PolyphaseFilter* filter0,
                            PolyphaseFilter* filter1) = 0;
    // Layer II only (the Layer I classes do nothing).
    virtual void readScaleSelection(MpegStream& stream, FrameChecksum* checksum) = 0;
    // Layer I only (Layer II frames take Layer2SideInfo on the fast path): the fast path
    // of readSampleCodes and emitSample, after readScaleIndices. Adds a run for each
    // channel with bits.
    virtual void addCodeRuns(BandCodeRuns&) const {}
};
