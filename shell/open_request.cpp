// SPDX-License-Identifier: MIT
#include "shell/open_request.h"

#include "platform/text_encoding.h"

namespace open_request {

// Packs names into one block of null-ended strings for another instance, and unpacks such a block
// after checking its tag, size and ending. Quotes go only as a pair, so a lone one stays.
std::string unquoted(const std::string& text) {
    size_t length = text.size();
    if (length >= 2 && text[0] == '"' && text[length - 1] == '"')
        return text.substr(1, length - 2);
    return text;
}

bool fits(const std::string& name) { return platform::utf16Length(name) <= kNameUnits; }

std::string handOverBlock(const std::vector<std::string>& names) {
    std::string block;
    for (const std::string& name : names) {
        block += name;
        block += '\0';
    }
    return block;
}

bool namesFromCopyData(uintptr_t tag, const void* data, size_t bytes,
                       std::vector<std::string>& names) {
    bool handOver = tag == kHandOverTag || tag == kTogetherHandOverTag;
    if (!handOver || data == nullptr || bytes == 0 || bytes > kHandOverBytes) return false;
    const char* text = static_cast<const char*>(data);
    // The last byte must be null, or building a string below could read past the block.
    if (text[bytes - 1] != 0) return false;
    std::vector<std::string> found;
    for (size_t at = 0; at < bytes;) {
        std::string name(text + at);
        // Steps over the name and its null, before unquoting changes the length: a, 0, 0, b, 0
        // gives a, an empty name that is dropped, and b.
        at += name.size() + 1;
        name = unquoted(name);
        if (!name.empty()) found.push_back(std::move(name));
    }
    if (found.empty()) return false;
    names = std::move(found);
    return true;
}

}  // namespace open_request
