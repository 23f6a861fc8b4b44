// SPDX-License-Identifier: MIT
#include "platform/current_folder.h"

#include <windows.h>

namespace platform {

bool setCurrentFolder(const char* folder) { return SetCurrentDirectoryA(folder) != 0; }

}  // namespace platform
