// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The rules for a file name that reaches the player from outside: the command line,
// a second instance's hand-over, a dropped file.
namespace open_request {

// Bytes of the current file name, its NUL included.
constexpr size_t kNameBytes = 16384;
// The tag of a second instance's copy-data block.
constexpr uintptr_t kHandOverTag = 56798;

// A command-line text of one character or none names no file.
bool namesAFile(const char* commandLine);
// The name without one pair of enclosing double quotes: Windows quotes every path that
// holds a blank, and no file name can contain a quote.
std::string unquoted(const char* text);
// Whether the name fits the current file name; longer ones are refused.
inline bool fits(const std::string& name) { return name.size() < kNameBytes; }
// The name in a copy-data block: only with the hand-over tag, 1 to kNameBytes bytes and
// a NUL within them.
bool nameFromCopyData(uintptr_t tag, const void* data, size_t bytes, std::string& name);

}  // namespace open_request
