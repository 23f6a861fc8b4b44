// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "decoder/polyphase_filter.h"

// What the command line asks of tarvoly-decode.
struct DecodeOptions {
    const char* fileName = nullptr;
    bool info = false;
    const char* wavName = nullptr;  // -w
    bool raw = false;               // -s
    int channelSelect = 0;          // -l 1, -r 2, -m 3
    bool useScale = false;          // --scale
    float scaleFactor = PolyphaseFilter::kDefaultScale;
    bool gapless = true;            // --no-gapless clears it
    bool seek = false;              // --seek
    int32_t seekFrame = 0;
};

// Reads the arguments after the program's name; false with the reason on bad usage.
bool parseDecodeOptions(int argc, char** argv, DecodeOptions& options, std::string& error);
