// SPDX-License-Identifier: MIT
#include "platform/command_line.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/win32/wide_text.h"

namespace platform {

// Ignores its parameters and splits the process's own UTF-16 command line, so that characters
// outside the ANSI code page survive; a failed split gives an empty list.
std::vector<std::string> commandLineArguments(int, char**) {
    int count = 0;
    wchar_t** values = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    if (!values) return arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(toUtf8(values[i]));
    LocalFree(values);
    return arguments;
}

}  // namespace platform
