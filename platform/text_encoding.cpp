// SPDX-License-Identifier: MIT
#include "platform/text_encoding.h"

namespace platform {
namespace {

// Converts text between UTF-8 and UTF-16 and checks UTF-8. The functions that read UTF-8 loop over
// nextCodePoint, which moves the offset on by at least one byte in every call, so the loops end on
// any input. appendUtf8 is the matching encoder, which validUtf8 and utf16ToUtf8 share.
constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

struct SequenceForm {
    unsigned char leadMask;  // the lead byte's value bits
    char32_t least;          // below this the form is overlong
};
// By the number of continuation bytes, 1 to 3.
constexpr SequenceForm kForms[] = {{0x1F, 0x80}, {0x0F, 0x800}, {0x07, 0x10000}};

// Sorts by range only: 0xC0, 0xC1 and 0xF5 to 0xF7 pass here and fail the value checks in
// nextCodePoint.
int continuationCount(unsigned char lead) {
    if (lead >= 0xC0 && lead < 0xE0) return 1;
    if (lead >= 0xE0 && lead < 0xF0) return 2;
    if (lead >= 0xF0 && lead < 0xF8) return 3;
    return -1;
}

}  // namespace

// at must be below text.size(), as the first byte is read unchecked.
char32_t nextCodePoint(std::string_view text, size_t& at) {
    unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    int extra = continuationCount(lead);
    // at + extra is the index of the last byte needed: a three-byte lead at 0 in a text of 2 bytes
    // gives 2 >= 2, a cut sequence.
    if (extra < 0 || at + size_t(extra) >= text.size()) {
        ++at;
        return kInvalidCodePoint;
    }
    const SequenceForm& form = kForms[extra - 1];
    char32_t c = lead & form.leadMask;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    for (int k = 1; k <= extra; ++k) {
        unsigned char next = static_cast<unsigned char>(text[at + size_t(k)]);
        if (!isContinuation(next)) {
            // Moves past the lead alone, so the byte that broke the sequence is decoded in its own
            // right: E2 41 gives one invalid byte, then "A".
            ++at;
            return kInvalidCodePoint;
        }
        c = (c << 6) | (next & 0x3F);
    }
    if (c < form.least || c > 0x10FFFF || isSurrogate(c)) {
        ++at;
        return kInvalidCodePoint;
    }
    at += size_t(extra) + 1;
    return c;
}

bool isValidUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        if (nextCodePoint(text, at) == kInvalidCodePoint) return false;
    }
    return true;
}

size_t utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (size_t at = 0; at < utf8.size();) {
        char32_t c = nextCodePoint(utf8, at);
        // kInvalidCodePoint is itself above 0x10000, so it is ruled out first; it counts one unit,
        // as the U+FFFD that utf8ToUtf16 writes for it does.
        units += (c != kInvalidCodePoint && c >= 0x10000) ? 2 : 1;
    }
    return units;
}

// Does not check c: callers replace surrogates and kInvalidCodePoint beforehand.
void appendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += char(c);
    } else if (c < 0x800) {
        text += char(0xC0 | (c >> 6));
        text += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += char(0xE0 | (c >> 12));
        text += char(0x80 | ((c >> 6) & 0x3F));
        text += char(0x80 | (c & 0x3F));
    } else {
        text += char(0xF0 | (c >> 18));
        text += char(0x80 | ((c >> 12) & 0x3F));
        text += char(0x80 | ((c >> 6) & 0x3F));
        text += char(0x80 | (c & 0x3F));
    }
}

std::string validUtf8(std::string_view bytes) {
    std::string text;
    for (size_t at = 0; at < bytes.size();) {
        char32_t c = nextCodePoint(bytes, at);
        appendUtf8(text, c == kInvalidCodePoint ? kReplacement : c);
    }
    return text;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string units;
    for (size_t at = 0; at < utf8.size();) {
        char32_t c = nextCodePoint(utf8, at);
        if (c == kInvalidCodePoint) c = kReplacement;
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600 after the subtraction: the top ten bits, 0x3D, give D83D and
            // the low ten, 0x200, give DE00.
            units += char16_t(0xD800 + ((c - 0x10000) >> 10));
            units += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            units += char16_t(c);
        }
    }
    return units;
}

std::string utf16ToUtf8(std::u16string_view units) {
    std::string text;
    for (size_t at = 0; at < units.size(); ++at) {
        char32_t c = units[at];
        bool high = c >= 0xD800 && c <= 0xDBFF;
        if (high && at + 1 < units.size() && units[at + 1] >= 0xDC00 && units[at + 1] <= 0xDFFF) {
            // The ++at consumes the low surrogate, so the loop does not meet it again as an
            // unpaired one.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++at] - 0xDC00);
        } else if (isSurrogate(c)) {
            c = kReplacement;
        }
        appendUtf8(text, c);
    }
    return text;
}

}  // namespace platform
