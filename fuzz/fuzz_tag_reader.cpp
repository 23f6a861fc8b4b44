// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary bytes as a tagged file. Besides reading nothing out of
// bounds, every field must come out as valid UTF-8, which the window's title needs.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tags/track_tags.h"
#include "platform/memory_file.h"
#include "player/stream_properties.h"
#include "shell/track_title.h"

namespace {

bool isValidUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (length == 0 || lead > 0xF4 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::MemoryFile file(std::vector<uint8_t>(data, data + size));
    TrackTags tags = TrackTags::read(file);
    for (const std::string* field :
         {&tags.title, &tags.artist, &tags.album, &tags.track, &tags.year}) {
        if (!isValidUtf8(*field)) std::abort();
    }
    TrackTagsText(tags);
    ListTrackTitle(1, "", tags, "file.mp3");
    return 0;
}
