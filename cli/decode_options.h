// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "decoder/polyphase_filter.h"
#include "player/replay_gain_policy.h"

// What the command line asks of tarvoly-decode.
struct DecodeOptions {
    const char* fileName = nullptr;
    bool version = false;           // --version
    bool info = false;
    const char* wavName = nullptr;  // -w
    bool raw = false;               // -s
    int channelSelect = 0;          // -l 1, -r 2, -m 3
    bool useScale = false;          // --scale
    float scaleFactor = PolyphaseFilter::kDefaultScale;
    bool gapless = true;            // --no-gapless clears it
    bool seek = false;              // --seek
    int32_t seekFrame = 0;
    // --replaygain track|album: the file's gains of that kind, held below clipping.
    ReplayGainPolicy::Mode replayGain = ReplayGainPolicy::Mode::kOff;
};

// Reads the arguments after the program's name; false with the reason on bad usage.
bool parseDecodeOptions(int argc, char** argv, DecodeOptions& options, std::string& error);
