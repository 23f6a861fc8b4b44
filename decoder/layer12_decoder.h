// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "decoder/band_code_reader.h"
#include "decoder/band_code_runs.h"
#include "decoder/frame_checksum.h"
#include "decoder/frame_header.h"
#include "decoder/layer1_side_info.h"
#include "decoder/layer2_side_info.h"
#include "decoder/mpeg_stream.h"
#include "decoder/polyphase_filter.h"
#include "decoder/sample_sink.h"

// Decodes Layer I and II frames into the synthesis filters: the side information in
// one pass into the runs of the channels with bits, then each run's codes for the whole
// frame into the time slots of the filters, then the filters slot by slot.
class Layer12Decoder {
public:
    static constexpr int kSubbands = 32;
    static constexpr int kGranules = 12;         // a frame's granules in either layer
    static constexpr int kSlotsPerGranule = 3;   // Layer II; Layer I has one
    static constexpr int kMaxSlots = kGranules * kSlotsPerGranule;

    // filter1 is null unless both channels are output. channelSelect: 0 both, 1 left,
    // 2 (or anything else) right.
    Layer12Decoder(MpegStream& stream, FrameHeader& header, PolyphaseFilter& filter0,
                   PolyphaseFilter* filter1, SampleSink& sink, int channelSelect);

    // Decodes the frame in the stream's buffer, hands its samples to the sink at once
    // and flushes it. checksum is the frame's, as the header's reading gave it (null:
    // not compared); a frame whose checksum fails yields nothing and is not flushed.
    // With emit false the frame only fills the synthesis filters' history (a seek's
    // pre-roll): the sink gets nothing. No frame leans on the one before but through
    // the filters, so after a seek only those are reset, by their owner.
    void decodeFrame(FrameChecksum* checksum, bool emit);

private:
    // False when the checksum fails.
    bool readSideInfo(FrameChecksum* checksum);
    // Time slot t of channel 0 goes to out0[32 t + sub-band] and of channel 1 to out1.
    void decodeRuns(float* out0, float* out1) const;
    // Sample is int16_t, or float for sinks that take the filters' output unrounded.
    template <typename Sample>
    void synthesize(int slots, Sample* frame, bool emit);

    MpegStream& stream_;
    FrameHeader& header_;
    PolyphaseFilter& filter0_;
    PolyphaseFilter* filter1_;
    SampleSink& sink_;
    int channelSelect_;

    Layer1SideInfo layer1_;
    Layer2SideInfo layer2_;
    BandCodeRuns runs_;
    BandCodeReader reader_;
    // The values of a frame's time slots for each filter and for none, and the frame's
    // interleaved samples.
    alignas(16) float filterInput_[2][kMaxSlots * kSubbands];
    alignas(16) float unusedInput_[kMaxSlots * kSubbands];
    int16_t frameSamples_[kMaxSlots * kSubbands * 2];
    float frameValues_[kMaxSlots * kSubbands * 2];
};
