// SPDX-License-Identifier: MIT
#pragma once

// True for the names of playlist files: at least five characters ending in ".TXT",
// ".LST" or ".M3U" in any case.
bool isListFileName(const char* name);
