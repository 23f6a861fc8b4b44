// SPDX-License-Identifier: MIT
#include "player/mci_media.h"

#include "platform/text_compare.h"

namespace {
constexpr const char* kMciExtensions[] = {"WAV", "MID", "RMI", "CDA", "AU",  "AIF", "AIFF",
                                          "AVI", "MOV", "QT",  "DAT", "MPG", "MPEG", "MPV"};
}  // namespace

bool IsMciMedia(const char* name) {
    for (const char* extension : kMciExtensions) {
        if (platform::endsWithIgnoringCase(name, extension)) return true;
    }
    return false;
}
