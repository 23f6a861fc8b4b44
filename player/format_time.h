// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// Milliseconds as minutes (at least three digits) and seconds: 61000 gives "001:01".
std::string FormatTime(uint64_t milliseconds);
