// SPDX-License-Identifier: MIT
#pragma once

// What the decoding core tells the user, with the captions of its boxes.
namespace decoder_messages {
constexpr const char* kOpenFailed = "Error opening file: ";
constexpr const char* kOpenFailedCaption = "Invalid handle";
constexpr const char* kUnknownFrequency = "Unknown sample frequency in header";
constexpr const char* kUnknownFrequencyCaption = "Stream not supported";
constexpr const char* kNoHeader = "No header found!";
constexpr const char* kNoHeaderCaption = "File format error";
}  // namespace decoder_messages
