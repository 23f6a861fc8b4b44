// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Comparisons of UTF-8 names that ignore case as file names do, for the letters of
// the common scripts (ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic): "Ä" and
// "ä", "Ж" and "ж" are the same letter. Every letter folded keeps its byte length,
// so a byte offset in one name is one in the other.
bool equalsIgnoringCase(const char* a, const char* b);
bool endsWithIgnoringCase(const char* name, const char* ending);

}  // namespace platform
