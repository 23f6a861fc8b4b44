// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "tags/track_tags.h"

// The window's title for a file played alone: "Artist - Title" from its tags, the
// title alone when they name no artist, the file name when they give no title.
std::string TrackTitle(const TrackTags& tags, const std::string& fileName);

// The title for the entry of a list at number (counted from 1): "N. " and the list's
// own label for the entry when it gives one, else what TrackTitle shows.
std::string ListTrackTitle(int number, const std::string& listLabel, const TrackTags& tags,
                           const std::string& fileName);
