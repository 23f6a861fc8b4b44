// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

// The loudness adjustments a file carries: gains in dB that bring the track, or the
// album it belongs to, to the reference loudness, and their peaks as a fraction of
// full scale. A value no tag gives (or gives in a form we do not trust) is missing.
struct ReplayGain {
    using Value = std::optional<float> ReplayGain::*;

    std::optional<float> trackGain;
    std::optional<float> trackPeak;
    std::optional<float> albumGain;
    std::optional<float> albumPeak;

    bool empty() const;
    // Takes from other each value this one lacks.
    void fillFrom(const ReplayGain& other);

    // The value a tag names ("REPLAYGAIN_TRACK_GAIN" and its kin, any case), or null.
    static Value valueNamed(const std::string& name);
    // Sets the named value from a tag's text unless it is set already; false when the
    // name is none of ours.
    bool takeText(const std::string& name, const std::string& text);
    // "-6.2 dB", "+3.5 dB", "12,3 dB" (a decimal comma); nothing for what is no finite
    // number ("-inf", "nan", "loud") or out of all reason (beyond kMaxGainDb).
    static std::optional<float> parseGain(const std::string& text);
    // "0.988", "1.2" (a peak above full scale, from a clipped source); nothing for a
    // negative, absurd or unreadable peak.
    static std::optional<float> parsePeak(const std::string& text);
    // The gain and the peak, or nothing when they are out of all reason.
    static std::optional<float> plausibleGain(float db);
    static std::optional<float> plausiblePeak(float peak);

    static constexpr float kMaxGainDb = 60.0f;
    // A clipped master's peaks lie little above full scale; a damaged value that held
    // the gain down to its level would all but silence the file.
    static constexpr float kMaxPeak = 4.0f;
};
