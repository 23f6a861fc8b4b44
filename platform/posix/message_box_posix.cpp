// SPDX-License-Identifier: MIT
#include <cstdio>

namespace platform {

// The host has no windows: a box is its caption and text on standard error.
int showSystemMessageBox(void*, const char* text, const char* caption, unsigned) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return 1;
}

}  // namespace platform
