// SPDX-License-Identifier: MIT
#pragma once

#include "cli/decode_options.h"

// The exit statuses of tarvoly-decode.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Prints the stream properties of the file.
int printInfo(const char* fileName);
// Decodes the file through the decode thread, as the player does, and waits for its end.
int runDecode(const DecodeOptions& options);
