// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "tags/track_tags.h"
#include "platform/input_file.h"

// ID3v1 and 1.1: the 128 bytes that start with "TAG" at the end of a file.
namespace id3v1_tag {

// The tag that ends at end; on success end moves to its start. Fields that tags
// already holds are kept.
bool readBefore(platform::InputFile& file, uint64_t& end, TrackTags& tags);

}  // namespace id3v1_tag
