// SPDX-License-Identifier: MIT
#include "shell/track_title.h"

namespace {

// A tag or a label may hold line ends and tabs, which a window title shows as boxes or
// not at all: every control character becomes a space.
std::string clean(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    return text;
}

std::string tagTitle(const TrackTags& tags, const std::string& fileName) {
    if (tags.title.empty()) return fileName;
    if (tags.artist.empty()) return tags.title;
    return tags.artist + " - " + tags.title;
}

}  // namespace

std::string TrackTitle(const TrackTags& tags, const std::string& fileName) {
    return clean(tagTitle(tags, fileName));
}

std::string ListTrackTitle(int number, const std::string& listLabel, const TrackTags& tags,
                           const std::string& fileName) {
    return std::to_string(number) + ". " +
           (listLabel.empty() ? TrackTitle(tags, fileName) : clean(listLabel));
}
