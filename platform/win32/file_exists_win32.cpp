// SPDX-License-Identifier: MIT
#include "platform/file_exists.h"

#include <windows.h>

namespace platform {

bool fileExists(const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

}  // namespace platform
