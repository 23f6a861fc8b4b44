// SPDX-License-Identifier: MIT
#include "platform/text_encoding.h"

#include <windows.h>

namespace platform {
namespace {

// The system locale's ANSI code page. Under the UTF-8 manifest CP_ACP is UTF-8 itself,
// which is no help for a list another program wrote in the old code page.
UINT systemAnsiCodePage() {
    DWORD codePage = 0;
    int got = GetLocaleInfoEx(LOCALE_NAME_SYSTEM_DEFAULT,
                              LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                              reinterpret_cast<LPWSTR>(&codePage), sizeof codePage / sizeof(WCHAR));
    return got > 0 && codePage != 0 ? UINT(codePage) : 1252;
}

}  // namespace

std::string ansiToUtf8(std::string_view bytes) {
    if (bytes.empty()) return std::string();
    static const UINT codePage = systemAnsiCodePage();
    int length = MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    if (length <= 0) return validUtf8(bytes);
    std::u16string units(size_t(length), u'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()),
                        reinterpret_cast<LPWSTR>(&units[0]), length);
    return utf16ToUtf8(units);
}

}  // namespace platform
