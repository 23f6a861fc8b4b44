// SPDX-License-Identifier: MIT
#include "player/settings.h"

#include <algorithm>
#include <string>

namespace {
// Carries the settings between their fields and a store of named values. load and save share these
// keys, so a renamed key no longer finds a value saved before. load gives a default with each
// read, and save writes decimal text. Neither checks a range; threadPriority and limitScaleFactor
// do that for their callers.
constexpr const char* kPlayAfterOpen = "PlayAfterOpen";
constexpr const char* kExitAfterPlay = "ExitAfterPlay";
constexpr const char* kOutputMode = "OutputMode";
constexpr const char* kPriority = "Priority";
constexpr const char* kUseScale = "UseScale";
constexpr const char* kScaleFactor = "ScaleFactor";

int32_t readSigned(SettingsStore& store, const char* key, int32_t defaultValue) {
    return static_cast<int32_t>(store.readNumber(key, defaultValue));
}
}  // namespace

void Settings::load(SettingsStore& store) {
    PlayAfterOpen = readSigned(store, kPlayAfterOpen, 1);
    ExitAfterPlay = readSigned(store, kExitAfterPlay, 0);
    OutputMode = readSigned(store, kOutputMode, 0);
    Priority = readSigned(store, kPriority, 1);
    UseScale = readSigned(store, kUseScale, 0);
    ScaleFactor = static_cast<float>(
        store.readNumber(kScaleFactor, int32_t(PolyphaseFilter::kDefaultScale)));
}

void Settings::save(SettingsStore& store) const {
    // Comes before the writes, which it would otherwise wipe.
    store.clear();
    store.write(kPlayAfterOpen, std::to_string(PlayAfterOpen));
    store.write(kExitAfterPlay, std::to_string(ExitAfterPlay));
    store.write(kOutputMode, std::to_string(OutputMode));
    store.write(kPriority, std::to_string(Priority));
    store.write(kUseScale, std::to_string(UseScale));
    // The cast drops a fraction: 1000.5 is stored as 1000.
    store.write(kScaleFactor, std::to_string(static_cast<int64_t>(ScaleFactor)));
}

// Only the result is limited: a Priority of 5 gives 2 here but is still saved as 5.
int Settings::threadPriority() const { return std::clamp(Priority, -2, 2); }

uint32_t Settings::limitScaleFactor(uint32_t typed) { return std::min(typed, kMaxScaleFactor); }
