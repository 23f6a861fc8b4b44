// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// The file names among this process's command-line arguments (as Windows' own parsing
// splits them; the first is the program's own name), each made a full path (a running
// instance has another working folder); empty arguments are no names.
std::vector<std::string> CommandLineNames(const std::vector<std::string>& arguments);
