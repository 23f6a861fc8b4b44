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

// Decimal digits from text on, at most limit in value; end points past them.
bool parseDigits(const char* text, uint64_t limit, uint64_t& value, const char*& end) {
    value = 0;
    for (end = text; *end >= '0' && *end <= '9'; ++end) {
        value = value * 10 + uint64_t(*end - '0');
        if (value > limit) return false;
    }
    return end != text;
}

// Far beyond any file: a count of samples at any rate stays well within 64 bits.
constexpr uint64_t kMaxStartSeconds = uint64_t(1) << 32;

bool isValueOption(const char* argument) {
    return std::strcmp(argument, "-w") == 0 || std::strcmp(argument, "--scale") == 0 ||
           std::strcmp(argument, "--seek") == 0 || std::strcmp(argument, "--start") == 0;
}

bool applyValue(const char* option, const char* value, DecodeOptions& options) {
    if (std::strcmp(option, "-w") == 0) {
        options.wavName = value;
        return true;
    }
    if (std::strcmp(option, "--scale") == 0)
        return options.useScale = parseScale(value, options.scaleFactor);
    if (std::strcmp(option, "--start") == 0)
        return options.start = parseStartTime(value, options.startTime);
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
            options.channelSelect || options.useScale || options.seek || options.start)
            error = "--version takes no other argument";
    } else if (!options.fileName) {
        error = "no input file";
    } else if (options.info) {
        if (options.wavName || options.raw || options.channelSelect || options.useScale ||
            options.seek || options.start || !options.gapless)
            error = "--info takes no other option";
    } else if (options.seek && options.start) {
        error = "choose one start: --seek FRAME or --start TIME";
    } else if (!options.wavName == !options.raw) {
        error = "choose one output: -w OUT.wav or -s";
    } else if (options.wavName &&
               std::strlen(options.wavName) >= size_t(DecoderControl::kOutputFileNameBytes)) {
        error = "output file name too long (255 bytes at most)";
    }
    return error.empty();
}

}  // namespace

bool parseStartTime(const char* text, StartTime& time) {
    uint64_t first = 0, seconds = 0;
    const char* end = nullptr;
    if (!parseDigits(text, kMaxStartSeconds, first, end)) return false;
    seconds = first;
    if (*end == ':') {
        const char* minutesEnd = end;
        if (!parseDigits(minutesEnd + 1, 59, seconds, end) || end - minutesEnd != 3) return false;
        seconds += first * 60;
    }
    uint32_t nanoseconds = 0;
    if (*end == '.') {
        uint32_t scale = 100000000;
        const char* digits = ++end;
        for (; *end >= '0' && *end <= '9'; ++end, scale /= 10) nanoseconds += uint32_t(*end - '0') * scale;
        if (end == digits || end - digits > 9) return false;
    }
    if (*end != '\0') return false;
    time = StartTime{seconds, nanoseconds};
    return true;
}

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
