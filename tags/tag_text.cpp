// SPDX-License-Identifier: MIT
#include "tags/tag_text.h"

#include <string_view>

#include "platform/text_encoding.h"

namespace tag_text {

namespace {

// Decodes the byte strings of tags into UTF-8. The Latin-1 and UTF-16 decoders append one code
// point at a time, the ANSI one hands the whole run to the platform, and the UTF-8 one copies
// valid sequences and replaces other bytes. fromUtf16WithBom only settles the byte order and
// leaves the rest to fromUtf16.
constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// Length of the UTF-8 sequence starting at bytes[0], 0 when it is not a valid one
// (overlong forms, surrogates and values past U+10FFFF included).
size_t utf8SequenceLength(const uint8_t* bytes, size_t size) {
    uint8_t lead = bytes[0];
    size_t length;
    char32_t code;
    char32_t least;
    if (lead < 0x80) return 1;
    // C0 and C1 could only start overlong forms of ASCII, so they fall through to the refusal.
    if (lead >= 0xC2 && lead < 0xE0) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (length > size) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (bytes[i] & 0x3F);
    }
    // The least value per length catches overlong forms: E0 80 80 decodes to 0, below 0x800.
    bool valid = code >= least && code <= 0x10FFFF && !(code >= 0xD800 && code < 0xE000);
    return valid ? length : 0;
}

}  // namespace

std::string fromLatin1(const uint8_t* bytes, size_t size) {
    std::string text;
    for (size_t i = 0; i < size && bytes[i] != 0; ++i) platform::appendUtf8(text, bytes[i]);
    return text;
}

std::string fromAnsi(const uint8_t* bytes, size_t size) {
    size_t length = 0;
    while (length < size && bytes[length] != 0) ++length;
    return platform::ansiToUtf8(std::string_view(reinterpret_cast<const char*>(bytes), length));
}

std::string fromUtf16(const uint8_t* bytes, size_t size, bool bigEndian) {
    std::string text;
    auto unitAt = [&](size_t i) -> char32_t {
        return bigEndian ? char32_t(bytes[i] << 8 | bytes[i + 1])
                         : char32_t(bytes[i + 1] << 8 | bytes[i]);
    };
    // An odd last byte makes no unit and is ignored.
    for (size_t i = 0; i + 1 < size; i += 2) {
        char32_t unit = unitAt(i);
        if (unit == 0) break;
        if (isHighSurrogate(unit) && i + 3 < size && isLowSurrogate(unitAt(i + 2))) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
            platform::appendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00));
            // Steps over the low half; the loop's own step covers the high one.
            i += 2;
        } else {
            platform::appendUtf8(text, isHighSurrogate(unit) || isLowSurrogate(unit) ? kReplacement : unit);
        }
    }
    return text;
}

std::string fromUtf16WithBom(const uint8_t* bytes, size_t size) {
    bool marked = size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) ||
                                (bytes[0] == 0xFE && bytes[1] == 0xFF));
    // The mark is looked for in both orders first, so text without one keeps its first two bytes
    // as a character.
    if (!marked) return fromUtf16(bytes, size, true);
    return fromUtf16(bytes + 2, size - 2, bytes[0] == 0xFE);
}

std::string fromUtf8(const uint8_t* bytes, size_t size) {
    std::string text;
    size_t i = 0;
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) i = 3;
    while (i < size && bytes[i] != 0) {
        size_t length = utf8SequenceLength(bytes + i, size - i);
        if (length == 0) {
            platform::appendUtf8(text, kReplacement);
            // Moves on by a single byte, so a valid character right after a broken sequence is
            // still found.
            ++i;
        } else {
            text.append(reinterpret_cast<const char*>(bytes + i), length);
            i += length;
        }
    }
    return text;
}

std::string trimmedRight(std::string text) {
    size_t end = text.find_last_not_of(' ');
    // Text of blanks alone has no last character to keep and becomes empty.
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

}  // namespace tag_text
