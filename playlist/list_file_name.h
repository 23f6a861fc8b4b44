// SPDX-License-Identifier: MIT
#pragma once

// True for the names of playlist files: a name longer than its ending, which is
// ".TXT", ".LST", ".M3U" or ".M3U8" in any case.
bool isListFileName(const char* name);
// True for ".M3U8" lists, which are UTF-8 whatever their bytes.
bool isUtf8ListFileName(const char* name);
