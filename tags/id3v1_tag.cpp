// SPDX-License-Identifier: MIT
#include "tags/id3v1_tag.h"

#include <cstring>
#include <string>

#include "tags/tag_text.h"

namespace {

constexpr uint32_t kTagBytes = 128;

struct Field {
    size_t offset;
    size_t size;
    std::string TrackTags::*field;
};

constexpr Field kFields[] = {
    {3, 30, &TrackTags::title},
    {33, 30, &TrackTags::artist},
    {63, 30, &TrackTags::album},
    {93, 4, &TrackTags::year},
};

// 1.1 takes the comment's last byte for the track number, after a zero byte.
constexpr size_t kTrackMarker = 125;
constexpr size_t kTrack = 126;

// The tag's texts are in the writer's ANSI code page, padded with zeros or blanks.
std::string fieldText(const uint8_t* bytes, size_t size) {
    return tag_text::trimmedRight(tag_text::fromAnsi(bytes, size));
}

void keep(std::string& field, std::string text) {
    if (field.empty()) field = std::move(text);
}

}  // namespace

namespace id3v1_tag {

bool readBefore(platform::InputFile& file, uint64_t& end, TrackTags& tags) {
    uint8_t tag[kTagBytes];
    if (end < kTagBytes || end > file.size() || !file.seekTo(end - kTagBytes) ||
        file.read(tag, kTagBytes) != long(kTagBytes) || std::memcmp(tag, "TAG", 3) != 0)
        return false;
    for (const Field& field : kFields)
        keep(tags.*field.field, fieldText(tag + field.offset, field.size));
    if (tag[kTrackMarker] == 0 && tag[kTrack] != 0) keep(tags.track, std::to_string(tag[kTrack]));
    end -= kTagBytes;
    return true;
}

}  // namespace id3v1_tag
