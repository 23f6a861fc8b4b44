// SPDX-License-Identifier: MIT
#include "shell/track_title.h"

std::string TrackTitle(const TrackTags& tags, const std::string& fileName) {
    if (tags.title.empty()) return fileName;
    if (tags.artist.empty()) return tags.title;
    return tags.artist + " - " + tags.title;
}

std::string ListTrackTitle(int number, const std::string& listLabel, const TrackTags& tags,
                           const std::string& fileName) {
    return std::to_string(number) + ". " +
           (listLabel.empty() ? TrackTitle(tags, fileName) : listLabel);
}
