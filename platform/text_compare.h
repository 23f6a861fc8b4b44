// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Comparisons of names that ignore the case of ASCII letters, as file names do.
bool equalsIgnoringCase(const char* a, const char* b);
bool endsWithIgnoringCase(const char* name, const char* ending);

}  // namespace platform
