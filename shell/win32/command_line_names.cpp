// SPDX-License-Identifier: MIT
#include "shell/win32/command_line_names.h"

#include "platform/win32/wide_text.h"

// Turns each non-empty argument after the first into a full path, in order, by way of UTF-16.
std::vector<std::string> CommandLineNames(const std::vector<std::string>& arguments) {
    std::vector<std::string> names;
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].empty())
            names.push_back(platform::toUtf8(platform::fullPathOf(platform::toWide(arguments[i]))));
    }
    return names;
}
