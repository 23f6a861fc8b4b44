// SPDX-License-Identifier: MIT
#include "platform/win32/wide_text.h"

#include "platform/text_encoding.h"

namespace platform {

// wchar_t is a UTF-16 unit on Windows.
std::wstring toWide(const std::string& utf8) {
    std::u16string units = utf8ToUtf16(utf8);
    return std::wstring(units.begin(), units.end());
}

std::string toUtf8(const std::wstring& utf16) {
    return utf16ToUtf8(std::u16string(utf16.begin(), utf16.end()));
}

}  // namespace platform
