// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decoder/polyphase_filter.h"
#include "output/sample_format.h"
#include "player/replay_gain_policy.h"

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
    enum class Mode { kDecode, kInfo, kTest, kVersion, kHelp };
    // "-": standard input as an input, standard output after -w.
    static bool isStandardStream(const char* name) { return name[0] == '-' && name[1] == '\0'; }

    Mode mode = Mode::kDecode;
    std::vector<const char*> inputs;
    const char* wavName = nullptr;  // -w; "-" is standard output
    bool raw = false;               // -s
    SampleFormat format = SampleFormat::kS16;
    int channelSelect = 0;          // -l 1, -r 2, -m 3
    bool useScale = false;          // --scale
    float scaleFactor = PolyphaseFilter::kDefaultScale;
    bool hasGain = false;           // --gain
    double gainDb = 0;
    // --replaygain track|album: each file's gain of that kind, held below clipping.
    ReplayGainPolicy::Mode replayGain = ReplayGainPolicy::Mode::kOff;
    bool gapless = true;            // --no-gapless clears it
    bool seek = false;              // --seek
    int32_t seekFrame = 0;
    bool start = false;             // --start
    StartTime startTime;
    bool json = false;              // --json, with --info

    // What the output takes: anything but plain 16-bit samples comes as floats.
    bool floatOutput() const { return format != SampleFormat::kS16 || hasGain; }
};

// Reads the arguments after the program's name; false with the reason on bad usage.
bool parseDecodeOptions(int argc, char** argv, DecodeOptions& options, std::string& error);

// Every option with its value and what it does, one line each, as --help prints it.
std::string optionsHelp();
