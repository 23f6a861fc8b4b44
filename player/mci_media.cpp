// SPDX-License-Identifier: MIT
#include "player/mci_media.h"

#include <cstring>
#include <string>

#include "platform/text_compare.h"

namespace {
constexpr const char* kMciExtensions[] = {"WAV", "MID", "RMI", "CDA", "AU",  "AIF", "AIFF",
                                          "AVI", "MOV", "QT",  "DAT", "MPG", "MPEG", "MPV"};
constexpr size_t kExtensionLength = 4;  // ".cda"
constexpr size_t kTrackDigits = kCdTrackTextBytes - 1;

bool allDigits(const std::string& text) {
    return text.find_first_not_of("0123456789") == std::string::npos;
}
}  // namespace

bool IsMciMedia(const char* name) {
    for (const char* extension : kMciExtensions) {
        if (platform::endsWithIgnoringCase(name, extension)) return true;
    }
    return false;
}

bool IsCdTrack(const char* name) { return platform::endsWithIgnoringCase(name, "CDA"); }

int ParseCdTrackName(const char* name, char (&trackText)[kCdTrackTextBytes],
                     char (&nextTrackText)[kCdTrackTextBytes]) {
    trackText[0] = nextTrackText[0] = 0;
    size_t length = std::strlen(name);
    if (length <= kExtensionLength) return 0;
    size_t end = length - kExtensionLength;
    // The "k" of "Track" nearest the extension, else the first character.
    size_t mark = end > 0 ? end - 1 : 0;
    while (mark > 0 && name[mark] != 'k' && name[mark] != 'K') --mark;
    size_t start = mark + 1;
    while (start < end && name[start] == '0') ++start;
    std::string text(name + start, name + (start < end ? end : start));
    if (text.empty() || text.size() > kTrackDigits || !allDigits(text)) return 0;
    int track = std::stoi(text);
    std::string next = std::to_string(track + 1);
    if (next.size() > kTrackDigits) return 0;
    std::memcpy(trackText, text.c_str(), text.size() + 1);
    std::memcpy(nextTrackText, next.c_str(), next.size() + 1);
    return track;
}
