// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "decoder/polyphase_filter.h"
#include "player/replay_gain_policy.h"
#include "shell/settings_store.h"

// The player's settings, named after their keys.
class Settings {
public:
    // ReplayGain's modes; Auto takes the album's gain while a list plays in order, the
    // track's otherwise.
    enum ReplayGainMode { kReplayGainOff, kReplayGainTrack, kReplayGainAlbum, kReplayGainAuto };
    // The pre-amp and the gain of files without ReplayGain: whole dB in this range.
    static constexpr int32_t kMaxGainDb = 15;
    // The scale factors the decoder is given: whole numbers in this range.
    static constexpr uint32_t kMinScaleFactor = 1;
    static constexpr uint32_t kMaxScaleFactor = 200000;

    int32_t PlayAfterOpen = 1;  // kept and saved only
    int32_t ExitAfterPlay = 0;  // end the program after a command-line file has played
    int32_t OutputMode = 0;     // 1: the DirectSound button is shown chosen; kept only
    int32_t Priority = 1;       // decode thread priority, -2 (lowest) to 2 (highest)
    int32_t UseScale = 0;
    float ScaleFactor = PolyphaseFilter::kDefaultScale;
    int32_t ReplayGain = kReplayGainOff;
    int32_t ReplayGainPreamp = 0;    // dB
    int32_t ReplayGainUntagged = 0;  // dB
    int32_t PreventClipping = 1;
    int32_t Resume = 1;  // reopen what played last when started with no name

    void load(SettingsStore& store);
    // False when a key could not be written (the file is read-only, the disk full).
    bool save(SettingsStore& store) const;

    // Priority held to the range a thread accepts (the file may hold anything).
    int threadPriority() const;
    // How gains apply to a file opened now: as one of a list that plays in order or not.
    ReplayGainPolicy replayGainPolicy(bool listInOrder) const;
    // The scale factor typed into the setup dialog: only the digits of a whole number
    // in range are taken; anything else (empty, a sign, a blank, 0, too large) is not.
    static std::optional<uint32_t> parseScaleFactor(const std::string& typed);
};
