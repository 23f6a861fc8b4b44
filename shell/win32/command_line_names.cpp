// SPDX-License-Identifier: MIT
#include "shell/win32/command_line_names.h"

#include "platform/command_line.h"
#include "platform/win32/wide_text.h"

std::vector<std::string> CommandLineNames() {
    std::vector<std::string> arguments = platform::commandLineArguments(0, nullptr);
    std::vector<std::string> names;
    // The first is the program's own name.
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].empty())
            names.push_back(platform::toUtf8(platform::fullPathOf(platform::toWide(arguments[i]))));
    }
    return names;
}
