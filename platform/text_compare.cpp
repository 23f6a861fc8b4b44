// SPDX-License-Identifier: MIT
#include "platform/text_compare.h"

#include <cctype>
#include <cstring>

namespace platform {
namespace {
int upper(char c) { return std::toupper(static_cast<unsigned char>(c)); }
}  // namespace

bool equalsIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (upper(*a) != upper(*b)) return false;
    }
    return *a == *b;
}

bool endsWithIgnoringCase(const char* name, const char* ending) {
    size_t length = std::strlen(name);
    size_t endingLength = std::strlen(ending);
    return length >= endingLength && equalsIgnoringCase(name + length - endingLength, ending);
}

}  // namespace platform
