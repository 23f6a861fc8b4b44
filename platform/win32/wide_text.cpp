// SPDX-License-Identifier: MIT
#include "platform/win32/wide_text.h"

#include <windows.h>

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

std::wstring fullPathOf(const std::wstring& name) {
    DWORD needed = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return name;
    std::wstring full(needed, L'\0');
    DWORD written = GetFullPathNameW(name.c_str(), needed, full.data(), nullptr);
    if (written == 0 || written >= needed) return name;
    full.resize(written);
    return full;
}

std::wstring toWidePath(const std::string& utf8) {
    std::wstring name = toWide(utf8);
    // Names in the \\?\ form already and device names (\\.\) are taken as they are.
    bool verbatim = name.size() > 2 && name.compare(0, 2, L"\\\\") == 0 &&
                    (name[2] == L'?' || name[2] == L'.');
    if (name.size() < MAX_PATH || verbatim) return name;
    // The prefix turns off the folding of "." and "..": the full path has none.
    std::wstring full = fullPathOf(name);
    if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
    return name;
}

}  // namespace platform
