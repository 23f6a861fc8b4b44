// SPDX-License-Identifier: MIT
#pragma once

#include "cli/decode_options.h"

// The exit statuses of tarvoly-decode.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // a file that cannot be read, yields nothing, or is damaged (--test)
constexpr int kExitUsage = 2;
constexpr int kExitDamaged = 3;  // decoded, with damaged data skipped

// Prints the stream properties of each file, as text or JSON.
int printInfo(const DecodeOptions& options);
// Decodes the files one after another into one output, each through the decode
// thread as the player plays it, and waits for their end.
int runDecode(const DecodeOptions& options);
// Decodes the files without output and lists the damage each holds.
int runTest(const DecodeOptions& options);
