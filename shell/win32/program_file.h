// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The full name of this program's executable; empty when Windows gives none.
std::string ProgramFile();
