// SPDX-License-Identifier: MIT
#include "playlist/list_file_name.h"

#include <cstring>

#include "platform/text_compare.h"

namespace {
constexpr const char* kListEndings[] = {".TXT", ".LST", ".M3U"};
}  // namespace

bool isListFileName(const char* name) {
    if (std::strlen(name) < 5) return false;
    for (const char* ending : kListEndings) {
        if (platform::endsWithIgnoringCase(name, ending)) return true;
    }
    return false;
}
