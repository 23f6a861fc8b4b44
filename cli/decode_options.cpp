// SPDX-License-Identifier: MIT
#include "cli/decode_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "player/decoder_control.h"

namespace {

bool parseScale(const char* text, float& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtof(text, &end);
    return end != text && *end == '\0' && errno == 0 && std::isfinite(value);
}

bool parseFrame(const char* text, int32_t& value) {
    char* end = nullptr;
    errno = 0;
    long frame = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || frame < 0 || frame > INT32_MAX) return false;
    value = int32_t(frame);
    return true;
}

bool parseReplayGain(const char* text, ReplayGainPolicy::Mode& mode) {
    if (std::strcmp(text, "track") == 0)
        mode = ReplayGainPolicy::Mode::kTrack;
    else if (std::strcmp(text, "album") == 0)
        mode = ReplayGainPolicy::Mode::kAlbum;
    else
        return false;
    return true;
}

bool isValueOption(const char* argument) {
    return std::strcmp(argument, "-w") == 0 || std::strcmp(argument, "--scale") == 0 ||
           std::strcmp(argument, "--seek") == 0 || std::strcmp(argument, "--replaygain") == 0;
}

bool applyValue(const char* option, const char* value, DecodeOptions& options) {
    if (std::strcmp(option, "-w") == 0) {
        options.wavName = value;
        return true;
    }
    if (std::strcmp(option, "--scale") == 0)
        return options.useScale = parseScale(value, options.scaleFactor);
    if (std::strcmp(option, "--replaygain") == 0) return parseReplayGain(value, options.replayGain);
    return options.seek = parseFrame(value, options.seekFrame);
}

bool applyFlag(const char* argument, DecodeOptions& options) {
    if (std::strcmp(argument, "--version") == 0)
        options.version = true;
    else if (std::strcmp(argument, "--info") == 0)
        options.info = true;
    else if (std::strcmp(argument, "-s") == 0)
        options.raw = true;
    else if (std::strcmp(argument, "-l") == 0)
        options.channelSelect = 1;
    else if (std::strcmp(argument, "-r") == 0)
        options.channelSelect = 2;
    else if (std::strcmp(argument, "-m") == 0)
        options.channelSelect = 3;
    else if (std::strcmp(argument, "--no-gapless") == 0)
        options.gapless = false;
    else
        return false;
    return true;
}

bool checkCombination(const DecodeOptions& options, std::string& error) {
    if (options.version) {
        if (options.fileName || options.info || options.wavName || options.raw ||
            options.channelSelect || options.useScale || options.seek ||
            options.replayGain != ReplayGainPolicy::Mode::kOff)
            error = "--version takes no other argument";
    } else if (!options.fileName) {
        error = "no input file";
    } else if (options.info) {
        if (options.wavName || options.raw || options.channelSelect || options.useScale ||
            options.seek || !options.gapless ||
            options.replayGain != ReplayGainPolicy::Mode::kOff)
            error = "--info takes no other option";
    } else if (!options.wavName == !options.raw) {
        error = "choose one output: -w OUT.wav or -s";
    } else if (options.wavName &&
               std::strlen(options.wavName) >= size_t(DecoderControl::kOutputFileNameBytes)) {
        error = "output file name too long (255 bytes at most)";
    }
    return error.empty();
}

}  // namespace

bool parseDecodeOptions(int argc, char** argv, DecodeOptions& options, std::string& error) {
    for (int i = 0; i < argc; ++i) {
        const char* argument = argv[i];
        if (isValueOption(argument)) {
            if (i + 1 == argc) {
                error = std::string(argument) + " needs a value";
                return false;
            }
            const char* value = argv[++i];
            if (!applyValue(argument, value, options)) {
                error = std::string("bad value for ") + argument + ": " + value;
                return false;
            }
        } else if (applyFlag(argument, options)) {
        } else if (argument[0] == '-' && argument[1] != '\0') {
            error = std::string("unknown option ") + argument;
            return false;
        } else if (options.fileName) {
            error = "more than one input file";
            return false;
        } else {
            options.fileName = argument;
        }
    }
    return checkCombination(options, error);
}
