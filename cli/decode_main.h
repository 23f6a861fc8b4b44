// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

// tarvoly-decode's whole run over its arguments (UTF-8, the program's name first): what
// main does, and what a test program may do many times in one process.
int decodeMain(std::vector<std::string> arguments);
