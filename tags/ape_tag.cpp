// SPDX-License-Identifier: MIT
#include "tags/ape_tag.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tags/tag_byte_reader.h"
#include "tags/tag_text.h"
#include "platform/text_compare.h"

namespace {

constexpr uint32_t kFooterBytes = 32;  // the header has the footer's size
constexpr uint32_t kHasHeader = 0x80000000;
constexpr uint32_t kItemTypeMask = 0x6;  // 0: UTF-8 text
constexpr size_t kMaxKeyBytes = 255;

struct ItemField {
    const char* key;
    std::string TrackTags::*field;
};

constexpr ItemField kItemFields[] = {
    {"Title", &TrackTags::title}, {"Artist", &TrackTags::artist}, {"Album", &TrackTags::album},
    {"Track", &TrackTags::track}, {"Year", &TrackTags::year},
};

uint32_t littleEndian(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

// Null for a key that has no text field here; the ReplayGain keys are recognised separately.
std::string TrackTags::*fieldOf(const std::string& key) {
    for (const ItemField& entry : kItemFields) {
        if (platform::equalsIgnoringCase(entry.key, key.c_str())) return entry.field;
    }
    return nullptr;
}

// The key up to its NUL; false when the range ends first or the key is too long.
bool readKey(TagByteReader& in, std::string& key) {
    key.clear();
    uint8_t byte;
    while (in.read(&byte, 1) == 1) {
        if (byte == 0) return true;
        // 255 bytes are accepted; one more before the NUL fails.
        if (key.size() == kMaxKeyBytes) return false;
        key += char(byte);
    }
    return false;
}

void readItems(TagByteReader& in, uint32_t count, TrackTags& tags) {
    std::string key;
    uint8_t item[8];
    // The count comes from the file, so a short read also ends the loop when the items run out
    // before it does.
    for (uint32_t i = 0; i < count && in.read(item, sizeof item) == sizeof item; ++i) {
        // An item is its value's size, its flags, the key with its NUL, then the value.
        uint32_t size = littleEndian(item);
        uint32_t flags = littleEndian(item + 4);
        // Without the key's end the value's start is unknown, so no later item can be found
        // either.
        if (!readKey(in, key)) return;
        std::string TrackTags::*field = fieldOf(key);
        bool gain = ReplayGain::valueNamed(key) != nullptr;
        // Skips unknown keys, fields already filled and values that are not text. ReplayGain text
        // goes on to takeText even when other tags were read before. The skip has to cover the
        // whole value, or the next read would not start at an item.
        if ((!gain && (!field || !(tags.*field).empty())) || (flags & kItemTypeMask) != 0) {
            in.skip(size);
            continue;
        }
        std::vector<uint8_t> value = in.readUpTo(size);
        std::string text = tag_text::fromUtf8(value.data(), value.size());
        if (gain)
            tags.replayGain.takeText(key, text);
        else
            tags.*field = std::move(text);
    }
}

}  // namespace

namespace ape_tag {

bool readBefore(platform::InputFile& file, uint64_t& end, TrackTags& tags) {
    uint8_t footer[kFooterBytes];
    // The length test comes first because end is unsigned and the subtraction would wrap. A false
    // return leaves end and tags untouched.
    if (end < kFooterBytes || end > file.size() || !file.seekTo(end - kFooterBytes) ||
        file.read(footer, kFooterBytes) != long(kFooterBytes) ||
        std::memcmp(footer, "APETAGEX", 8) != 0)
        return false;
    // The size counts the items and the footer; more than the file holds is cut.
    uint64_t itemsEnd = end - kFooterBytes;
    uint32_t tagBytes = littleEndian(footer + 12);
    uint64_t itemBytes = tagBytes > kFooterBytes ? tagBytes - kFooterBytes : 0;
    // With end at 1000 and a tag size of 232, the items end at 968, take 200 bytes and begin at
    // 768. The minimum keeps an oversized tag from starting before the file.
    uint64_t itemsBegin = itemsEnd - std::min(itemBytes, itemsEnd);
    TagByteReader in(file, itemsBegin, itemsEnd);
    readItems(in, littleEndian(footer + 16), tags);
    // The size leaves out the header, so it is stepped over separately: 768 becomes 736. The flag
    // is ignored when fewer than 32 bytes precede the items.
    bool hasHeader = (littleEndian(footer + 20) & kHasHeader) && itemsBegin >= kFooterBytes;
    end = hasHeader ? itemsBegin - kFooterBytes : itemsBegin;
    return true;
}

}  // namespace ape_tag
