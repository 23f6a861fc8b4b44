// SPDX-License-Identifier: MIT
#include "tags/replay_gain.h"

#include <cmath>

#include "platform/text_compare.h"

namespace {

// Ties tag names to the four ReplayGain fields and turns tag text into numbers, keeping those
// within a plausible range. takeText finds the field by name in the table, which hands back a
// member pointer, and stores the parsed text through it. The two parse functions scan with
// parseNumber, then pass the number through the matching range check. A value already set is kept,
// so the source read first wins.
struct NamedValue {
    const char* name;
    ReplayGain::Value value;
};

constexpr NamedValue kNamedValues[] = {
    {"REPLAYGAIN_TRACK_GAIN", &ReplayGain::trackGain},
    {"REPLAYGAIN_TRACK_PEAK", &ReplayGain::trackPeak},
    {"REPLAYGAIN_ALBUM_GAIN", &ReplayGain::albumGain},
    {"REPLAYGAIN_ALBUM_PEAK", &ReplayGain::albumPeak},
};

bool isGain(ReplayGain::Value value) {
    return value == &ReplayGain::trackGain || value == &ReplayGain::albumGain;
}

// A decimal number with an optional sign, a point or a comma, blanks around it and an
// optional "dB" after; nothing for anything else ("inf", "nan", exponents, hex). Read
// here: the C library's parser would add tens of kilobytes to Tarvoly.exe.
std::optional<float> parseNumber(const std::string& text, bool allowUnit) {
    size_t i = 0;
    auto blanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    blanks();
    bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    double value = 0;
    double unit = 1;  // of the last digit read: 1 before the separator
    bool digits = false;
    bool separator = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            if (separator) unit /= 10;
            // For "12,3" value runs 1, 12, then unit is 0.1 and the 3 adds 0.3, which gives 12.3.
            value = separator ? value + (c - '0') * unit : value * 10 + (c - '0');
            digits = true;
        } else if ((c == '.' || c == ',') && !separator) {
            separator = true;
        } else {
            break;
        }
    }
    if (!digits) return std::nullopt;
    blanks();
    // i never passes text.size(), so the subtraction cannot wrap, and the size test must come
    // before text[i + 1] is read.
    if (allowUnit && text.size() - i >= 2 && (text[i] == 'd' || text[i] == 'D') &&
        (text[i + 1] == 'b' || text[i + 1] == 'B')) {
        i += 2;
        blanks();
    }
    // Anything left over refuses the whole text: "1e5" stops at the e and gives nothing.
    if (i != text.size()) return std::nullopt;
    return float(negative ? -value : value);
}

}  // namespace

bool ReplayGain::empty() const { return !trackGain && !trackPeak && !albumGain && !albumPeak; }

void ReplayGain::fillFrom(const ReplayGain& other) {
    for (const NamedValue& entry : kNamedValues) {
        if (!(this->*entry.value)) this->*entry.value = other.*entry.value;
    }
}

ReplayGain::Value ReplayGain::valueNamed(const std::string& name) {
    for (const NamedValue& entry : kNamedValues) {
        if (platform::equalsIgnoringCase(entry.name, name.c_str())) return entry.value;
    }
    return nullptr;
}

bool ReplayGain::takeText(const std::string& name, const std::string& text) {
    Value value = valueNamed(name);
    if (!value) return false;
    // Text that does not parse leaves the value missing, so a later tag can still supply it, yet
    // the name counts as taken.
    if (!(this->*value)) this->*value = isGain(value) ? parseGain(text) : parsePeak(text);
    return true;
}

std::optional<float> ReplayGain::parseGain(const std::string& text) {
    std::optional<float> gain = parseNumber(text, true);
    return gain ? plausibleGain(*gain) : std::nullopt;
}

std::optional<float> ReplayGain::parsePeak(const std::string& text) {
    std::optional<float> peak = parseNumber(text, false);
    return peak ? plausiblePeak(*peak) : std::nullopt;
}

std::optional<float> ReplayGain::plausibleGain(float db) {
    // Written as a negated comparison so that a NaN, which compares false with everything, is
    // refused too.
    if (!(std::fabs(db) <= kMaxGainDb)) return std::nullopt;
    return db;
}

std::optional<float> ReplayGain::plausiblePeak(float peak) {
    if (!(peak >= 0.0f && peak <= kMaxPeak)) return std::nullopt;
    return peak;
}
