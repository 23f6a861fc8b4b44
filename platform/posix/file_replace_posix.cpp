// SPDX-License-Identifier: MIT
#include "platform/file_replace.h"

#include <cstdio>

namespace platform {

// rename swaps the name in one step, so the target is at no moment missing.
bool replaceFile(const char* temporary, const char* target) {
    if (std::rename(temporary, target) == 0) return true;
    removeFile(temporary);
    return false;
}

void removeFile(const char* name) { std::remove(name); }

}  // namespace platform
