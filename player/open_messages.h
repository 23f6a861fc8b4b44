// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

// What an open that fails says, for any media: the engine carries these texts in its
// failures, and the shell shows them as they are.
namespace open_messages {
constexpr const char* kCannotOpen = "The file could not be opened:\n";
constexpr const char* kCannotOpenCaption = "Could not open file";

// A name in a box is shown only this far, and cut between characters.
constexpr size_t kShownNameBytes = 200;
inline std::string shownName(const std::string& name) {
    if (name.size() <= kShownNameBytes) return name;
    size_t cut = kShownNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut) + "...";
}
}  // namespace open_messages
