// SPDX-License-Identifier: MIT
#include "shell/win32/program_file.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

// Long enough for any name the loader starts a program from.
constexpr DWORD kNameChars = 32768;

std::string ProgramFile() {
    std::wstring name(kNameChars, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, name.data(), kNameChars);
    if (length == 0 || length >= kNameChars) return {};
    name.resize(length);
    return platform::toUtf8(name);
}
