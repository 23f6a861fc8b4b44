// SPDX-License-Identifier: MIT
#include "platform/command_line.h"

namespace platform {

// Copies argc arguments as they stand; argv must hold that many strings.
std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace platform
