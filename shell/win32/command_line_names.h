// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// The file names on this process's command line, as Windows' own parsing splits it,
// each made a full path (a running instance has another working folder); empty
// arguments are no names.
std::vector<std::string> CommandLineNames();
