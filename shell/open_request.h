// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The rules for the file names that reach the player from outside: the command line,
// a second instance's hand-over, a drop.
namespace open_request {

// UTF-16 units a name may take: Windows' longest path (32767 units and the NUL), less
// the room the prefix that lifts the MAX_PATH limit needs.
constexpr size_t kNameUnits = 32760;
// Bytes of a hand-over block: a bound on what a running player takes from another.
constexpr size_t kHandOverBytes = size_t(16) << 20;
// The tag of a second instance's copy-data block.
constexpr uintptr_t kHandOverTag = 56798;
// The tag of a block from a copy started together with others (Explorer starts one per
// file of a selection): its names join those that came just before.
constexpr uintptr_t kTogetherHandOverTag = 56799;

// The name without one pair of enclosing double quotes: Windows quotes every path that
// holds a blank, and no file name can contain a quote.
std::string unquoted(const std::string& text);
// Whether Windows can open a name this long; longer ones are refused with a box.
bool fits(const std::string& name);
// A hand-over block: every name followed by its NUL. One name with its NUL is the
// block that earlier versions send.
std::string handOverBlock(const std::vector<std::string>& names);
// The names in a copy-data block: only with a hand-over tag, at most kHandOverBytes,
// ending in a NUL and naming at least one file; empty names are left out.
bool namesFromCopyData(uintptr_t tag, const void* data, size_t bytes,
                       std::vector<std::string>& names);

}  // namespace open_request
