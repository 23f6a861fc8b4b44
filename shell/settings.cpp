// SPDX-License-Identifier: MIT
#include "shell/settings.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {
// Moves the player's settings between their fields and a SettingsStore, one key per field, and
// turns the stored numbers into what the decoder's gain policy and the decode thread take. load
// holds the scale factor, the ReplayGain mode and the two gains to their ranges, while the other
// fields keep what the store gave. Priority is therefore held to its range only on use, in
// threadPriority. parseScaleFactor checks typed text against the same range as load does.
constexpr const char* kPlayAfterOpen = "PlayAfterOpen";
constexpr const char* kExitAfterPlay = "ExitAfterPlay";
constexpr const char* kOutputMode = "OutputMode";
constexpr const char* kPriority = "Priority";
constexpr const char* kUseScale = "UseScale";
constexpr const char* kScaleFactor = "ScaleFactor";
constexpr const char* kReplayGain = "ReplayGain";
constexpr const char* kReplayGainPreamp = "ReplayGainPreamp";
constexpr const char* kReplayGainUntagged = "ReplayGainUntagged";
constexpr const char* kPreventClipping = "PreventClipping";
constexpr const char* kResume = "Resume";

bool scaleFactorInRange(uint64_t value) {
    return value >= Settings::kMinScaleFactor && value <= Settings::kMaxScaleFactor;
}

// The store hands back 32 unsigned bits; the cast restores the sign, so 4294967295 becomes -1.
int32_t readSigned(SettingsStore& store, const char* key, int32_t defaultValue) {
    return static_cast<int32_t>(store.readNumber(key, defaultValue));
}

// The whole-dB keys held to their range, whatever the file says.
int32_t readGainDb(SettingsStore& store, const char* key, int32_t defaultValue) {
    return std::clamp(readSigned(store, key, defaultValue), -Settings::kMaxGainDb,
                      Settings::kMaxGainDb);
}
}  // namespace

// A missing key takes the value a new Settings has.
void Settings::load(SettingsStore& store) {
    const Settings defaults;
    PlayAfterOpen = readSigned(store, kPlayAfterOpen, defaults.PlayAfterOpen);
    ExitAfterPlay = readSigned(store, kExitAfterPlay, defaults.ExitAfterPlay);
    OutputMode = readSigned(store, kOutputMode, defaults.OutputMode);
    Priority = readSigned(store, kPriority, defaults.Priority);
    UseScale = readSigned(store, kUseScale, defaults.UseScale);
    // A hand-edited value the dialog would refuse gives the default: 0 is silence, and
    // a huge factor clips nearly every sample.
    uint32_t scale = store.readNumber(kScaleFactor, int32_t(defaults.ScaleFactor));
    // A negative number arrives here as a large unsigned one, -5 as 4294967291, so the upper bound
    // refuses it too.
    ScaleFactor = scaleFactorInRange(scale) ? static_cast<float>(scale) : defaults.ScaleFactor;
    int32_t mode = readSigned(store, kReplayGain, defaults.ReplayGain);
    // An unknown mode gives the default, not the nearest one: 7 becomes Off, where a clamp would
    // give Auto.
    ReplayGain = mode >= kReplayGainOff && mode <= kReplayGainAuto ? mode : defaults.ReplayGain;
    ReplayGainPreamp = readGainDb(store, kReplayGainPreamp, defaults.ReplayGainPreamp);
    ReplayGainUntagged = readGainDb(store, kReplayGainUntagged, defaults.ReplayGainUntagged);
    PreventClipping = readSigned(store, kPreventClipping, defaults.PreventClipping);
    Resume = readSigned(store, kResume, defaults.Resume);
}

bool Settings::save(SettingsStore& store) const {
    // Clearing comes first, as it would otherwise remove the keys just written. &= still tries
    // each later key after one has failed, and keeps the failure in the result.
    bool written = store.clear();
    written &= store.write(kPlayAfterOpen, std::to_string(PlayAfterOpen));
    written &= store.write(kExitAfterPlay, std::to_string(ExitAfterPlay));
    written &= store.write(kOutputMode, std::to_string(OutputMode));
    written &= store.write(kPriority, std::to_string(Priority));
    written &= store.write(kUseScale, std::to_string(UseScale));
    // Written through an integer, since to_string of the float would add decimals: 200000.000000
    // instead of 200000.
    written &= store.write(kScaleFactor, std::to_string(static_cast<int64_t>(ScaleFactor)));
    written &= store.write(kReplayGain, std::to_string(ReplayGain));
    written &= store.write(kReplayGainPreamp, std::to_string(ReplayGainPreamp));
    written &= store.write(kReplayGainUntagged, std::to_string(ReplayGainUntagged));
    written &= store.write(kPreventClipping, std::to_string(PreventClipping));
    written &= store.write(kResume, std::to_string(Resume));
    return written;
}

// The field itself stays as read, so save writes an out-of-range Priority back unchanged.
int Settings::threadPriority() const { return std::clamp(Priority, -2, 2); }

ReplayGainPolicy Settings::replayGainPolicy(bool listInOrder) const {
    using Mode = ReplayGainPolicy::Mode;
    // Indexed by ReplayGainMode, so the order must match Off, Track, Album. Auto, 3, has no entry
    // and is resolved before the lookup.
    static constexpr Mode kModes[] = {Mode::kOff, Mode::kTrack, Mode::kAlbum};
    ReplayGainPolicy policy;
    policy.mode = ReplayGain == kReplayGainAuto ? (listInOrder ? Mode::kAlbum : Mode::kTrack)
                                                : kModes[std::clamp(ReplayGain, 0, 2)];
    policy.preampDb = float(ReplayGainPreamp);
    policy.untaggedDb = float(ReplayGainUntagged);
    policy.preventClipping = PreventClipping != 0;
    return policy;
}

std::optional<uint32_t> Settings::parseScaleFactor(const std::string& typed) {
    if (typed.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : typed) {
        if (c < '0' || c > '9') return std::nullopt;
        // Held just past the range, so that no number of digits overflows it.
        value = std::min<uint64_t>(value * 10 + uint64_t(c - '0'), kMaxScaleFactor + 1);
    }
    // The held value cannot fall back into range: 2000000 reaches 200000 after six digits, then
    // stops at 200001 and is refused. Leading zeros do no harm: 007 gives 7.
    if (!scaleFactorInRange(value)) return std::nullopt;
    return static_cast<uint32_t>(value);
}
