// SPDX-License-Identifier: MIT
#include "platform/current_folder.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace platform {

// Changes the current folder of the whole process; false when Windows refuses the name.
bool setCurrentFolder(const char* folder) { return SetCurrentDirectoryW(toWide(folder).c_str()) != 0; }

}  // namespace platform
