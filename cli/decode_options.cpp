// SPDX-License-Identifier: MIT
#include "cli/decode_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

using Mode = DecodeOptions::Mode;

// The whole text has to be a number: end stays at text when nothing converts and stops early at
// trailing characters. strtof takes "inf" and "nan" without an error, so isfinite refuses them.
// value is overwritten even when the result is false.
bool parseScale(const char* text, float& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtof(text, &end);
    return end != text && *end == '\0' && errno == 0 && std::isfinite(value);
}

bool parseFrame(const char* text, int32_t& value) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would refuse a good number.
    errno = 0;
    long frame = std::strtol(text, &end, 10);
    // Where long has 64 bits, 2147483648 converts cleanly and the INT32_MAX test refuses it; where
    // it has 32, errno does. value is written only past this line.
    if (end == text || *end != '\0' || errno != 0 || frame < 0 || frame > INT32_MAX) return false;
    value = int32_t(frame);
    return true;
}

// A gain beyond these is a typing error, not a wish.
constexpr double kMaxGainDb = 60;

bool parseGain(const char* text, double& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text, &end);
    // The range test needs no isfinite beside it: an infinity exceeds the limit and a NaN compares
    // false. Both -60 and 60 pass.
    return end != text && *end == '\0' && errno == 0 && std::fabs(value) <= kMaxGainDb;
}

// Decimal digits from text on, at most limit in value; end points past them.
bool parseDigits(const char* text, uint64_t limit, uint64_t& value, const char*& end) {
    value = 0;
    for (end = text; *end >= '0' && *end <= '9'; ++end) {
        value = value * 10 + uint64_t(*end - '0');
        // Tested at each digit rather than after the loop, so a long run of digits cannot wrap
        // around: value is at most limit before the next multiplication, and ten times 2^32 fits
        // in 64 bits.
        if (value > limit) return false;
    }
    // No digits at all is a failure, which makes parseStartTime refuse ".5" and ":30".
    return end != text;
}

// Far beyond any file: a count of samples at any rate stays well within 64 bits.
constexpr uint64_t kMaxStartSeconds = uint64_t(1) << 32;

bool parseReplayGain(const char* text, ReplayGainPolicy::Mode& mode) {
    if (std::strcmp(text, "track") == 0)
        mode = ReplayGainPolicy::Mode::kTrack;
    else if (std::strcmp(text, "album") == 0)
        mode = ReplayGainPolicy::Mode::kAlbum;
    else
        return false;
    return true;
}

bool parseFormat(const char* text, SampleFormat& format) {
    static constexpr struct {
        const char* name;
        SampleFormat format;
    } kFormats[] = {{"s16", SampleFormat::kS16}, {"s24", SampleFormat::kS24},
                    {"s32", SampleFormat::kS32}, {"f32", SampleFormat::kF32}};
    for (const auto& entry : kFormats) {
        if (std::strcmp(text, entry.name) != 0) continue;
        format = entry.format;
        return true;
    }
    return false;
}

// Options met that only some modes take, for the checks after the parse.
enum Group : unsigned {
    // The bits of the options met are or-ed together while parsing and tested against the mode
    // afterwards. An option of group 0 chooses a mode itself and is counted instead.
    kOutput = 1,     // -w, -s
    kDecoding = 2,   // what shapes the samples: --format, channels, --scale, --gain, ...
    kJson = 4,
};

// One row serves the lookup, the parse and the help text. A value name that is not null also tells
// the parser to take the next argument.
struct Option {
    const char* name;
    const char* alias;  // or null
    const char* value;  // the value's name in the help, or null for a flag
    const char* help;
    unsigned group;
    // Takes the value (null for a flag); false when it is not one the option takes.
    bool (*apply)(DecodeOptions& options, const char* value);
};

// Every option, in the order --help lists them.
const Option kOptions[] = {
    {"-w", nullptr, "FILE", "write a WAV file (- for standard output)", kOutput,
     [](DecodeOptions& o, const char* v) { o.wavName = v; return true; }},
    {"-s", nullptr, nullptr, "write raw samples to standard output", kOutput,
     [](DecodeOptions& o, const char*) { o.raw = true; return true; }},
    {"--format", nullptr, "FORMAT", "s16 (default), s24, s32 or f32 samples", kDecoding,
     [](DecodeOptions& o, const char* v) { return parseFormat(v, o.format); }},
    {"-l", nullptr, nullptr, "the left channel only", kDecoding,
     [](DecodeOptions& o, const char*) { o.channelSelect = 1; return true; }},
    {"-r", nullptr, nullptr, "the right channel only", kDecoding,
     [](DecodeOptions& o, const char*) { o.channelSelect = 2; return true; }},
    {"-m", nullptr, nullptr, "both channels mixed into one", kDecoding,
     [](DecodeOptions& o, const char*) { o.channelSelect = 3; return true; }},
    {"--scale", nullptr, "N", "the synthesis scale factor (32768: full scale)", kDecoding,
     [](DecodeOptions& o, const char* v) { return o.useScale = parseScale(v, o.scaleFactor); }},
    {"--gain", nullptr, "DB", "a gain in decibels (clipped samples are counted)", kDecoding,
     [](DecodeOptions& o, const char* v) { return o.hasGain = parseGain(v, o.gainDb); }},
    {"--replaygain", nullptr, "KIND", "each file's own gain, of the track or the album", kDecoding,
     [](DecodeOptions& o, const char* v) { return parseReplayGain(v, o.replayGain); }},
    {"--seek", nullptr, "FRAME", "start at that frame (one input file)", kDecoding,
     [](DecodeOptions& o, const char* v) { return o.seek = parseFrame(v, o.seekFrame); }},
    {"--start", nullptr, "TIME", "start at that time: seconds (12.5) or M:SS.mmm", kDecoding,
     [](DecodeOptions& o, const char* v) { return o.start = parseStartTime(v, o.startTime); }},
    {"--no-gapless", nullptr, nullptr, "keep the encoder's delay and padding", kDecoding,
     [](DecodeOptions& o, const char*) { o.gapless = false; return true; }},
    {"--info", nullptr, nullptr, "describe each file instead of decoding", 0,
     [](DecodeOptions& o, const char*) { o.mode = Mode::kInfo; return true; }},
    {"--json", nullptr, nullptr, "with --info: one JSON object per file", kJson,
     [](DecodeOptions& o, const char*) { o.json = true; return true; }},
    {"--test", nullptr, nullptr, "check each file for damage, without output", 0,
     [](DecodeOptions& o, const char*) { o.mode = Mode::kTest; return true; }},
    {"--version", nullptr, nullptr, "print the version", 0,
     [](DecodeOptions& o, const char*) { o.mode = Mode::kVersion; return true; }},
    {"--help", "-h", nullptr, "print this help", 0,
     [](DecodeOptions& o, const char*) { o.mode = Mode::kHelp; return true; }},
};

const Option* findOption(const char* argument) {
    for (const Option& option : kOptions) {
        // The whole argument must match, so "--gain=3" or "-wout.wav" is not found and ends as an
        // unknown option. A value is its own argument.
        if (std::strcmp(argument, option.name) == 0 ||
            (option.alias && std::strcmp(argument, option.alias) == 0))
            return &option;
    }
    return nullptr;
}

// The modes and the options they take; the first fault found is the error.
std::string combinationError(const DecodeOptions& options, unsigned groups, int modes) {
    const size_t inputs = options.inputs.size();
    size_t fromStandardInput = 0;
    for (const char* name : options.inputs) fromStandardInput += DecodeOptions::isStandardStream(name);
    // Checked before the switch because options.mode keeps only the last mode given: "--info
    // --test" would otherwise be judged as --test alone. Giving the same one twice counts as two
    // as well.
    if (modes > 1) return "choose one of --info, --test, --version and --help";
    switch (options.mode) {
    case Mode::kVersion:
    case Mode::kHelp:
        // These two modes return inside the switch, since the test for a missing input file below
        // would refuse them.
        if (inputs || groups) return "--version and --help take no other argument";
        return {};
    case Mode::kInfo:
        if (groups & ~kJson) return "--info takes no option but --json";
        break;
    case Mode::kTest:
        if (groups) return "--test takes no other option";
        break;
    case Mode::kDecode:
        if (groups & kJson) return "--json goes with --info";
        // The two negations are equal when neither output is given (both true) and when both are
        // (both false), so one comparison refuses both cases.
        if (!options.wavName == !options.raw) return "choose one output: -w FILE or -s";
        if (options.seek && options.start) return "choose one start: --seek FRAME or --start TIME";
        // decodeInput applies the start to whichever input it is given, so with several files each
        // would be cut, not just the first.
        if (options.seek && inputs > 1) return "--seek takes one input file";
        if (options.start && inputs > 1) return "--start takes one input file";
        break;
    }
    if (!inputs) return "no input file";
    if (fromStandardInput > 1) return "standard input (-) can be read once";
    return {};
}

}  // namespace

// "1:05.25" gives first 1 and seconds 5, then 65 seconds, then 250000000 nanoseconds. time is
// written only once the whole text has been accepted.
bool parseStartTime(const char* text, StartTime& time) {
    uint64_t first = 0, seconds = 0;
    const char* end = nullptr;
    if (!parseDigits(text, kMaxStartSeconds, first, end)) return false;
    seconds = first;
    if (*end == ':') {
        const char* minutesEnd = end;
        // The difference counts the colon and the digits after it, so exactly two are required:
        // "1:5" gives 2 and "1:005" gives 4, both refused. Plain seconds have no limit of 59, so
        // "90" is as good as "1:30".
        if (!parseDigits(minutesEnd + 1, 59, seconds, end) || end - minutesEnd != 3) return false;
        seconds += first * 60;
    }
    uint32_t nanoseconds = 0;
    if (*end == '.') {
        // The first digit after the point is worth 100000000 nanoseconds and each next one a tenth
        // of that: ".25" adds 200000000 and 50000000. After nine digits scale is 0, and the length
        // test below refuses a tenth.
        uint32_t scale = 100000000;
        const char* digits = ++end;
        for (; *end >= '0' && *end <= '9'; ++end, scale /= 10) nanoseconds += uint32_t(*end - '0') * scale;
        if (end == digits || end - digits > 9) return false;
    }
    // Catches what no branch consumed, such as the second colon of "1:02:03".
    if (*end != '\0') return false;
    time = StartTime{seconds, nanoseconds};
    return true;
}

// options keeps pointers into argv for the inputs and the WAV name, so those strings must outlive
// it. After a false result it holds whatever was applied before the error.
bool parseDecodeOptions(int argc, char** argv, DecodeOptions& options, std::string& error) {
    unsigned groups = 0;
    int modes = 0;
    for (int i = 0; i < argc; ++i) {
        const char* argument = argv[i];
        const Option* option = findOption(argument);
        if (!option) {
            // A lone "-" passes as an input, meaning standard input.
            if (argument[0] == '-' && argument[1] != '\0') {
                error = std::string("unknown option ") + argument;
                return false;
            }
            options.inputs.push_back(argument);
            continue;
        }
        const char* value = nullptr;
        if (option->value) {
            if (i + 1 == argc) {
                error = std::string(argument) + " needs a value";
                return false;
            }
            // Taken whatever it looks like, so "--gain -6" reads a negative number instead of an
            // unknown option.
            value = argv[++i];
        }
        // Flags have a null value, but their apply functions always return true, so the message is
        // built only with a real value.
        if (!option->apply(options, value)) {
            error = std::string("bad value for ") + argument + ": " + value;
            return false;
        }
        groups |= option->group;
        modes += option->group == 0;
    }
    // Left until all arguments are read, because options and files may come in any order.
    error = combinationError(options, groups, modes);
    return error.empty();
}

// The column the help texts start in: past the longest name and value.
constexpr size_t kNamesWidth = 19;

std::string optionsHelp() {
    std::string text;
    for (const Option& option : kOptions) {
        std::string names = option.name;
        if (option.alias) names = std::string(option.alias) + ", " + names;
        if (option.value) names += std::string(" ") + option.value;
        // "--seek FRAME" has 12 characters and gets 7 spaces. A name that reaches the column still
        // gets one, where the unsigned subtraction would otherwise wrap around.
        size_t gap = names.size() < kNamesWidth ? kNamesWidth - names.size() : 1;
        text += "  " + names + std::string(gap, ' ') + option.help + "\n";
    }
    return text;
}
