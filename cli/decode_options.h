// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "decoder/polyphase_filter.h"

// A time from the start of the output, as --start gives it.
struct StartTime {
    uint64_t seconds = 0;
    uint32_t nanoseconds = 0;
    // The first sample at or after the time, at the given rate.
    uint64_t sampleAt(unsigned hz) const {
        return seconds * hz + (uint64_t(nanoseconds) * hz + 999999999u) / 1000000000u;
    }
};

// Reads "SECONDS[.FRACTION]" or "M:SS[.FRACTION]".
bool parseStartTime(const char* text, StartTime& time);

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
    bool start = false;             // --start
    StartTime startTime;
};

// Reads the arguments after the program's name; false with the reason on bad usage.
bool parseDecodeOptions(int argc, char** argv, DecodeOptions& options, std::string& error);
