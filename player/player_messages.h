// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Messages from the worker threads to the main window (its private range).
constexpr uint32_t WM_PLAYER_POSITION = 24344;  // wParam: frame (MPEG) or milliseconds
constexpr uint32_t WM_PLAYER_SEEKDONE = 24347;
constexpr uint32_t WM_PLAYER_FINISHED = 56797;  // natural end of an MPEG stream
constexpr uint32_t WM_OPEN_AND_PLAY = 56798;    // lParam: the file name
