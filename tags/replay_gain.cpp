// SPDX-License-Identifier: MIT
#include "tags/replay_gain.h"

#include <cmath>
#include <cstdlib>

#include "platform/text_compare.h"

namespace {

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
// optional "dB" after; nothing for anything else (strtod alone would take "inf", hex
// and the locale's own separator).
std::optional<float> parseNumber(const std::string& text, bool allowUnit) {
    size_t i = 0;
    auto blanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    blanks();
    std::string number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
    bool digits = false;
    bool separator = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            number += c;
            digits = true;
        } else if ((c == '.' || c == ',') && !separator) {
            number += '.';
            separator = true;
        } else {
            break;
        }
    }
    if (!digits) return std::nullopt;
    blanks();
    if (allowUnit && text.size() - i >= 2 && (text[i] == 'd' || text[i] == 'D') &&
        (text[i + 1] == 'b' || text[i + 1] == 'B')) {
        i += 2;
        blanks();
    }
    if (i != text.size()) return std::nullopt;
    // Only digits, one point and a sign reach strtod, which the "C" locale reads alike.
    return std::strtof(number.c_str(), nullptr);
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
    if (!(this->*value)) this->*value = isGain(value) ? parseGain(text) : parsePeak(text);
    return true;
}

std::optional<float> ReplayGain::parseGain(const std::string& text) {
    std::optional<float> gain = parseNumber(text, true);
    if (!gain || !(std::fabs(*gain) <= kMaxGainDb)) return std::nullopt;
    return gain;
}

std::optional<float> ReplayGain::parsePeak(const std::string& text) {
    std::optional<float> peak = parseNumber(text, false);
    if (!peak || !(*peak >= 0.0f && *peak <= kMaxPeak)) return std::nullopt;
    return peak;
}
