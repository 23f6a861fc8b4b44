// SPDX-License-Identifier: MIT
#pragma once

// What the sample outputs tell the user, with the captions of their boxes.
namespace output_messages {
// Raw output: "write: " and the system's text for the error, on standard error.
constexpr const char* kRawWriteFailed = "write";

constexpr const char* kWaveOpenFailed = "Could not open wave device.";
constexpr const char* kWaveOpenFailedCaption = "Audio playback error";
constexpr const char* kWaveDeviceFailed = "The wave device failed; playback has stopped.";

constexpr const char* kWaveFileCaption = "Wave file output error";
constexpr const char* kWaveFileOpenFailed = "Could not open file.";
constexpr const char* kWaveFileRiffFailed = "Could not write file.";
constexpr const char* kWaveFileFormatFailed = "Could not write file!";
constexpr const char* kWaveFileDataFailed = "mmioSetInfo() failed!";
constexpr const char* kWaveFileWriteFailed = "mmioAdvance() failed!";
constexpr const char* kWaveFileDataSizeFailed = "Ascend on data chunk failed!";
constexpr const char* kWaveFileRiffSizeFailed = "Ascend on RIFF chunk failed!";
constexpr const char* kWaveFileCloseFailed = "Could not close output file!";
}  // namespace output_messages
