// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "player/open_messages.h"

// What the player window shows: the states of status part 0, menu and box texts.
namespace shell_messages {
using open_messages::kCannotOpenCaption;
using open_messages::shownName;

constexpr const char* kNoFile = "No file";
constexpr const char* kReady = "Ready";
constexpr const char* kOpening = "Opening...";
constexpr const char* kPlaying = "Playing...";
constexpr const char* kPaused = "Paused";
constexpr const char* kStopped = "Stopped";
constexpr const char* kSeeking = "Seeking...";
constexpr const char* kDeviceRemoved = "Device removed";
constexpr const char* kZeroTime = "000:00";
constexpr const char* kRepeatMark = "R";
constexpr const char* kNoRecentItems = "(none)";
// The status's note of a new volume.
inline std::string volumeNote(int percent) { return "Volume " + std::to_string(percent) + "%"; }

constexpr const char* kPropertiesCaption = "MPEG Properties";
// The tooltips of the taskbar thumbnail's buttons.
constexpr const char* kThumbPrevious = "Previous";
constexpr const char* kThumbPlay = "Play";
constexpr const char* kThumbPause = "Pause";
constexpr const char* kThumbNext = "Next";
constexpr const char* kScaleRange =
    "The scale factor must be a whole number from 1 to 200000.";
constexpr const char* kScaleRangeCaption = "Scale factor";
// The setup's ReplayGain modes, in the order of Settings::ReplayGainMode.
constexpr const char* kReplayGainModes[] = {"Off", "Track", "Album", "Auto"};
constexpr const char* kNameTooLong = "The file name is too long to open:\n";
constexpr const char* kHandOverFailed = "The running Tarvoly did not take the file:\n";
// After the first of several names in a box.
inline std::string moreNames(size_t count) {
    return "\n(and " + std::to_string(count) + " more)";
}
constexpr const char* kSettingsNotSaved = "The settings could not be saved to:\n";
constexpr const char* kSettingsNotSavedCaption = "Settings not saved";

}  // namespace shell_messages
