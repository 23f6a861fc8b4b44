// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>

#include "decoder/frame_header.h"
#include "decoder/mpeg_stream.h"
#include "decoder/pcm_format.h"
#include "decoder/polyphase_filter.h"
#include "decoder/sample_sink.h"
#include "output/wave_output_slot.h"
#include "platform/message_target.h"
#include "platform/processor_features.h"

class DecoderControl;

// Makes the wave device sink; only the Windows build has one (null elsewhere). The
// command line lends its raw or WAV output through it.
using WaveSinkFactory = SampleSink* (*)(const PcmFormat& format, DecoderControl& control);

// The control block of the decode thread. The shell's requests need no lock: the thread
// looks at them between frames, so no command ever waits for it.
class DecoderControl {
public:
    std::atomic<bool> stopAsked{false};
    std::atomic<bool> pauseAsked{false};
    // The latest seek asked for: its number in the high half (0: none yet), its target
    // frame in the low half. The thread carries out each new number once.
    std::atomic<uint64_t> seekAsked{0};
    static uint64_t seekRequestOf(uint32_t number, int32_t target) {
        return uint64_t(number) << 32 | uint32_t(target);
    }
    // The run whose stream the latest seek is meant for, written before seekAsked.
    std::atomic<uint32_t> seekRun{0};

    // Seamless play: the media that follows this one, opened while it plays. Once
    // kFollowReady, followStream, followHeader and followRun (written before) are its.
    // The thread that plays takes it at the end of its stream when the formats allow
    // (joinedRun becomes its run) and then awaits word of what follows it in turn
    // (kFollowAwaited) before it plays that one's end out; otherwise it plays out and
    // finishes as it does without one. It waits while a follow opens, too.
    enum FollowState { kNoFollow, kFollowOpening, kFollowReady, kFollowAwaited };
    std::atomic<int> followState{kNoFollow};
    MpegStream* followStream = nullptr;
    FrameHeader* followHeader = nullptr;
    uint32_t followRun = 0;
    float followGain = 1.0f;  // the gain the follow plays at, written with its stream
    std::atomic<uint32_t> joinedRun{0};

    MpegStream* stream = nullptr;  // owned by the shell; first frame already read
    FrameHeader* header = nullptr;
    int channelSelect = 0;  // 0 both, 1 left, 2 right, 3 mixed (Layer III)
    bool useScale = false;
    float scaleFactor = PolyphaseFilter::kDefaultScale;
    // A linear gain (ReplayGain, the command line's --gain) folded into the scale, so
    // that the float stage multiplies once before the rounding: 1 leaves every sample
    // as it is.
    float gain = 1.0f;
    // The synthesis filters window in AVX's lanes: chosen once for the process.
    bool avx = platform::avxUsable();
    // The shell's slot for the open wave device: the sink fills it while it plays.
    WaveOutputSlot* waveOutSlot = nullptr;
    // Only the source signal of a file whose tag gives the encoder's delay and padding.
    bool gapless = true;
    // The first sample of the output (as trimmed) the first stream plays: a start time.
    uint64_t startSample = 0;
    WaveSinkFactory waveSinkFactory = nullptr;

    // Where the thread's messages go, each with a run in lParam: the run of the media
    // the shell shows (0: none), or another it serves (the media that follows).
    platform::MessageTarget* window = nullptr;
    std::atomic<uint32_t> runId{0};
    void postFromRun(uint32_t message, uintptr_t wParam = 0) const {
        postFor(runId.load(), message, wParam);
    }
    void postFor(uint32_t run, uint32_t message, uintptr_t wParam = 0) const {
        if (window) window->post(message, wParam, intptr_t(run));
    }
    // The thread has ended its play (the tests look).
    std::atomic<bool> finished{false};
};
