// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace platform {

// This process's arguments in UTF-8, the program's own name first. Windows builds them
// from the wide command line as its own parsing splits it (argc and argv are not used:
// they carry only what the ANSI code page can spell); POSIX takes argv as it is.
std::vector<std::string> commandLineArguments(int argc, char** argv);

}  // namespace platform
