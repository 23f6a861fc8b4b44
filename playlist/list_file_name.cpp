// SPDX-License-Identifier: MIT
#include "playlist/list_file_name.h"

#include <cstring>

#include "platform/text_compare.h"

namespace {
// Recognises play list files by name alone, without opening them. Both tests share a helper that
// wants something before the ending. ".M3U8" needs its own entry, since "a.m3u8" does not end in
// ".M3U".
constexpr const char* kListEndings[] = {".TXT", ".LST", ".M3U", ".M3U8"};
constexpr const char* kUtf8Ending = ".M3U8";

bool endsWithAfterAName(const char* name, const char* ending) {
    return std::strlen(name) > std::strlen(ending) && platform::endsWithIgnoringCase(name, ending);
}
}  // namespace

bool isListFileName(const char* name) {
    for (const char* ending : kListEndings) {
        if (endsWithAfterAName(name, ending)) return true;
    }
    return false;
}

bool isUtf8ListFileName(const char* name) { return endsWithAfterAName(name, kUtf8Ending); }
