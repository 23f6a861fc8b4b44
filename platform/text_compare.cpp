// SPDX-License-Identifier: MIT
#include "platform/text_compare.h"

#include <cstring>
#include <string_view>

#include "platform/text_encoding.h"

namespace platform {
namespace {

// A stretch of capitals and what it folds to: every capital in [first, last] moves by
// offset, or, with pairs set, only those of first's parity (capital and small letter
// alternate there).
struct FoldRange {
    char32_t first;
    char32_t last;
    int offset;
    bool pairs;
};

constexpr FoldRange kFolds[] = {
    {0x0041, 0x005A, 32, false},    // A-Z
    {0x00B5, 0x00B5, 0x307, false}, // micro sign to Greek mu
    {0x00C0, 0x00D6, 32, false},    // Latin-1 capitals
    {0x00D8, 0x00DE, 32, false},
    {0x0100, 0x012F, 1, true},      // Latin Extended-A
    {0x0132, 0x0137, 1, true},
    {0x0139, 0x0148, 1, true},
    {0x014A, 0x0177, 1, true},
    {0x0178, 0x0178, -0x79, false}, // Y with diaeresis
    {0x0179, 0x017E, 1, true},
    {0x0386, 0x0386, 38, false},    // Greek
    {0x0388, 0x038A, 37, false},
    {0x038C, 0x038C, 64, false},
    {0x038E, 0x038F, 63, false},
    {0x0391, 0x03A1, 32, false},
    {0x03A3, 0x03AB, 32, false},
    {0x03C2, 0x03C2, 1, false},     // final sigma
    {0x0400, 0x040F, 80, false},    // Cyrillic
    {0x0410, 0x042F, 32, false},
    {0x0460, 0x0481, 1, true},
    {0x048A, 0x04BF, 1, true},
    {0x04C0, 0x04C0, 15, false},
    {0x04C1, 0x04CE, 1, true},
    {0x04D0, 0x052F, 1, true},
};

char32_t fold(char32_t c) {
    for (const FoldRange& range : kFolds) {
        if (c < range.first || c > range.last) continue;
        if (range.pairs && (c - range.first) % 2 != 0) return c;
        return char32_t(int32_t(c) + range.offset);
    }
    return c;
}

// The next letter of a name, folded; an invalid byte stands for itself, apart from
// every code point.
char32_t nextFolded(std::string_view text, size_t& at) {
    size_t start = at;
    char32_t c = nextCodePoint(text, at);
    if (c == kInvalidCodePoint) return 0x110000 + static_cast<unsigned char>(text[start]);
    return fold(c);
}

}  // namespace

bool equalsIgnoringCase(const char* a, const char* b) {
    std::string_view left(a), right(b);
    size_t i = 0, j = 0;
    while (i < left.size() && j < right.size()) {
        if (nextFolded(left, i) != nextFolded(right, j)) return false;
    }
    return i == left.size() && j == right.size();
}

bool endsWithIgnoringCase(const char* name, const char* ending) {
    size_t length = std::strlen(name);
    size_t endingLength = std::strlen(ending);
    return length >= endingLength && equalsIgnoringCase(name + length - endingLength, ending);
}

}  // namespace platform
