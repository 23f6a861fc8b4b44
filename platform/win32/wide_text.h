// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace platform {

// Names and texts are UTF-8 inside the program and UTF-16 at the system's wide calls:
// every crossing goes through these. Bytes that are not UTF-8 become U+FFFD, and
// so do unpaired surrogates.
std::wstring toWide(const std::string& utf8);
std::string toUtf8(const std::wstring& utf16);
// A file name for the wide file calls: a full path of MAX_PATH units or more gets the
// "\\?\" form, which lifts that limit on every Windows (not only on a Windows 10 set up
// for long paths); shorter names stay as they are.
std::wstring toWidePath(const std::string& utf8);
// The name as a full path (GetFullPathNameW), or unchanged when Windows makes none.
std::wstring fullPathOf(const std::wstring& name);

}  // namespace platform
