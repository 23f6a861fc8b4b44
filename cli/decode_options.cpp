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

struct ChannelFlag {
    const char* flag;
    int channelSelect;
};
constexpr ChannelFlag kChannelFlags[] = {{"-l", 1}, {"-r", 2}, {"-m", 3}};

bool parseChannelFlag(const char* argument, DecodeOptions& options) {
    for (const ChannelFlag& entry : kChannelFlags) {
        if (std::strcmp(argument, entry.flag) == 0) {
            options.channelSelect = entry.channelSelect;
            return true;
        }
    }
    return false;
}

bool checkCombination(const DecodeOptions& options, std::string& error) {
    if (!options.fileName) {
        error = "no input file";
    } else if (options.info) {
        if (options.wavName || options.raw || options.channelSelect || options.useScale ||
            options.seek)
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
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool takesValue = std::strcmp(argument, "-w") == 0 ||
                          std::strcmp(argument, "--scale") == 0 ||
                          std::strcmp(argument, "--seek") == 0;
        if (takesValue && !value) {
            error = std::string(argument) + " needs a value";
            return false;
        }
        if (std::strcmp(argument, "--info") == 0) {
            options.info = true;
        } else if (std::strcmp(argument, "-s") == 0) {
            options.raw = true;
        } else if (std::strcmp(argument, "-w") == 0) {
            options.wavName = value;
            ++i;
        } else if (std::strcmp(argument, "--scale") == 0) {
            if (!parseScale(value, options.scaleFactor)) {
                error = std::string("bad scale: ") + value;
                return false;
            }
            options.useScale = true;
            ++i;
        } else if (std::strcmp(argument, "--seek") == 0) {
            if (!parseFrame(value, options.seekFrame)) {
                error = std::string("bad frame: ") + value;
                return false;
            }
            options.seek = true;
            ++i;
        } else if (parseChannelFlag(argument, options)) {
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
