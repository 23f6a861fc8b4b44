// SPDX-License-Identifier: MIT
#include "player/open_request.h"

#include <cstring>

namespace open_request {

// Checks and cleans file names that come from outside; nameFromCopyData hands its text to unquoted
// only after its own checks.
bool namesAFile(const char* commandLine) {
    return commandLine[0] != 0 && commandLine[1] != 0;
}

std::string unquoted(const char* text) {
    size_t length = std::strlen(text);
    // At least two characters, so that a lone quote does not count as both ends.
    if (length >= 2 && text[0] == '"' && text[length - 1] == '"')
        return std::string(text + 1, length - 2);
    return text;
}

bool nameFromCopyData(uintptr_t tag, const void* data, size_t bytes, std::string& name) {
    if (tag != kHandOverTag || data == nullptr || bytes == 0 || bytes > kNameBytes) return false;
    const char* text = static_cast<const char*>(data);
    // Searched within bytes only, so that the strlen in unquoted cannot run past the block.
    const void* end = std::memchr(text, 0, bytes);
    if (end == nullptr) return false;
    name = unquoted(text);
    return true;
}

}  // namespace open_request
