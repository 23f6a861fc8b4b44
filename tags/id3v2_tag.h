// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "tags/track_tags.h"
#include "platform/input_file.h"

// ID3v2 tags, versions 2.2, 2.3 and 2.4: the text frames of title, artist, album,
// track and year, and the ReplayGain of user text frames and RVA2. Fields that tags
// already holds are kept.
namespace id3v2_tag {

// The tag at the start of the file; false when there is none.
bool readAtStart(platform::InputFile& file, TrackTags& tags);
// A tag that ends at end with a footer; on success end moves to the tag's start.
bool readBefore(platform::InputFile& file, uint64_t& end, TrackTags& tags);

}  // namespace id3v2_tag
