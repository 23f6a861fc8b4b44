// SPDX-License-Identifier: MIT
#include "platform/file_exists.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace platform {

// Queries the attributes, so a folder counts too; any failed query gives false.
bool fileExists(const char* name) {
    return GetFileAttributesW(toWidePath(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace platform
