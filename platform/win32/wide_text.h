// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace platform {

// Names and texts are UTF-8 inside the program and UTF-16 at the system's wide calls:
// every crossing goes through these two. Bytes that are not UTF-8 become U+FFFD, and
// so do unpaired surrogates.
std::wstring toWide(const std::string& utf8);
std::string toUtf8(const std::wstring& utf16);

}  // namespace platform
