// SPDX-License-Identifier: MIT
#pragma once

#include "decoder/frame_header.h"
#include "decoder/mpeg_stream.h"
#include "decoder/pcm_format.h"
#include "decoder/polyphase_filter.h"
#include "decoder/sample_sink.h"
#include "output/wave_output_slot.h"
#include "player/player_control.h"

class DecoderControl;

// Makes the wave device sink; only the Windows build has one (null elsewhere).
using WaveSinkFactory = SampleSink* (*)(const PcmFormat& format, DecoderControl& control);

// The control block of the decode thread.
class DecoderControl : public PlayerControl {
public:
    static constexpr int kOutputFileNameBytes = 256;

    MpegStream* stream = nullptr;  // owned by the shell; first frame already read
    FrameHeader* header = nullptr;
    int channelSelect = 0;  // 0 both, 1 left, 2 right, 3 mixed (Layer III)
    bool useScale = false;
    float scaleFactor = PolyphaseFilter::kDefaultScale;
    // The shell's slot for the open wave device: the sink fills it while it plays.
    WaveOutputSlot* waveOutSlot = nullptr;
    int outputKind = 0;  // 0, 1: wave device; 2: WAV file
    char outputFileName[kOutputFileNameBytes] = {};
    bool rawOutput = false;
    // Only the source signal of a file whose tag gives the encoder's delay and padding.
    bool gapless = true;
    WaveSinkFactory waveSinkFactory = nullptr;
};
