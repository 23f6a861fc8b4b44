// SPDX-License-Identifier: MIT
#include "player/mci_media.h"

#include <cstring>
#include <string>

#include "platform/text_compare.h"

namespace {

// Picks the media-control device type for a file name by its ending, and takes the drive and track
// number out of CD track names. One table decides both whether a name qualifies and which device
// plays it, so the two answers cannot disagree. The functions keep no state and need no order of
// calls.
struct MciExtension {
    const char* ending;  // compared with as many trailing characters as it has
    const char* deviceType;
};

// "AIF" does not cover "AIFF", whose last three letters are "IFF", so each spelling needs its own
// row.
constexpr MciExtension kMciExtensions[] = {
    {"WAV", "waveaudio"},  {"MID", "sequencer"},  {"RMI", "sequencer"},
    {"CDA", "cdaudio"},    {"AU", "mpegvideo"},   {"AIF", "mpegvideo"},
    {"AIFF", "mpegvideo"}, {"AVI", "avivideo"},   {"MOV", "mpegvideo"},
    {"QT", "mpegvideo"},   {"DAT", "mpegvideo"},  {"MPG", "mpegvideo"},
    {"MPEG", "mpegvideo"}, {"MPV", "mpegvideo"},
};
constexpr size_t kExtensionLength = 4;  // ".cda"
constexpr size_t kTrackDigits = kCdTrackTextBytes - 1;
constexpr const char* kLongNamePrefix = "\\\\?\\";

// True for empty text too, so the caller tests for that separately.
bool allDigits(const std::string& text) {
    return text.find_first_not_of("0123456789") == std::string::npos;
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool IsMciMedia(const char* name) { return MciDeviceType(name) != nullptr; }

bool IsCdTrack(const char* name) { return platform::endsWithIgnoringCase(name, "CDA"); }

const char* MciDeviceType(const char* name) {
    for (const MciExtension& extension : kMciExtensions) {
        if (platform::endsWithIgnoringCase(name, extension.ending)) return extension.deviceType;
    }
    return nullptr;
}

std::string CdDriveOf(const char* name) {
    size_t prefix = std::strlen(kLongNamePrefix);
    if (std::strncmp(name, kLongNamePrefix, prefix) == 0) name += prefix;
    if (isAsciiLetter(name[0]) && name[1] == ':') return std::string(name, 2);
    return std::string();
}

int ParseCdTrackName(const char* name, char (&trackText)[kCdTrackTextBytes],
                     char (&nextTrackText)[kCdTrackTextBytes]) {
    trackText[0] = nextTrackText[0] = 0;
    size_t length = std::strlen(name);
    if (length <= kExtensionLength) return 0;
    // The last four characters are cut unchecked: "Track07.cda" gives end 7, the "k" at 4, and "7"
    // once the zero is skipped.
    size_t end = length - kExtensionLength;
    // The "k" of "Track" nearest the extension, else the first character.
    size_t mark = end > 0 ? end - 1 : 0;
    while (mark > 0 && name[mark] != 'k' && name[mark] != 'K') --mark;
    size_t start = mark + 1;
    while (start < end && name[start] == '0') ++start;
    std::string text(name + start, name + (start < end ? end : start));
    // "Track00.cda" ends here, as skipping its zeros leaves nothing. The length limit also keeps
    // std::stoi from overflowing.
    if (text.empty() || text.size() > kTrackDigits || !allDigits(text)) return 0;
    int track = std::stoi(text);
    std::string next = std::to_string(track + 1);
    // 9999999 fails here, its successor having eight digits; both texts are still empty.
    if (next.size() > kTrackDigits) return 0;
    std::memcpy(trackText, text.c_str(), text.size() + 1);
    std::memcpy(nextTrackText, next.c_str(), next.size() + 1);
    return track;
}
