// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Messages from the worker threads to the main window (its private range). The three
// worker messages carry their run's id in lParam.
constexpr uint32_t WM_PLAYER_POSITION = 24344;  // wParam: frame (MPEG) or milliseconds
constexpr uint32_t WM_PLAYER_SEEKDONE = 24347;
constexpr uint32_t WM_PLAYER_OPENED = 24348;    // wParam: 1 opened, 0 failed
constexpr uint32_t WM_PLAYER_FINISHED = 56797;  // wParam: why the MPEG play ended
// Seamless play: the media that follows has joined the one before (its samples go to
// the same device after that one's), then it is about to be heard (wParam: in how
// many milliseconds).
constexpr uint32_t WM_PLAYER_JOINED = 24349;
constexpr uint32_t WM_PLAYER_HEARD = 24350;
// The sample rate or channel count changes inside the file: the part (wParam) that
// starts there plays through a device opened again for it, or a WAV file ends there.
constexpr uint32_t WM_PLAYER_FORMAT = 24351;

// wParam of WM_PLAYER_FINISHED.
constexpr uintptr_t kFinishedAtEnd = 0;         // the stream played to its end
constexpr uintptr_t kFinishedDeviceFailed = 1;  // the wave device failed
constexpr uintptr_t kFinishedDeviceOpenFailed = 2;  // the wave device did not open
constexpr uintptr_t kFinishedError = 3;  // another failure: the worker's error() says which
