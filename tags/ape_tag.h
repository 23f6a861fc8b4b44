// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "tags/track_tags.h"
#include "platform/input_file.h"

// APE tags (version 2, and 1 which has the same footer), found by their footer: UTF-8
// items Title, Artist, Album, Track, Year and the ReplayGain items, in any case.
namespace ape_tag {

// The tag whose footer ends at end; on success end moves to the tag's start (its
// header's, when it has one). Fields that tags already holds are kept.
bool readBefore(platform::InputFile& file, uint64_t& end, TrackTags& tags);

}  // namespace ape_tag
