// SPDX-License-Identifier: MIT
#pragma once

// What the sample outputs tell the user, with the captions of their boxes.
namespace output_messages {
constexpr const char* kWaveOpenFailed = "Could not open wave device.";
constexpr const char* kWaveOpenFailedCaption = "Audio playback error";
}  // namespace output_messages
