// SPDX-License-Identifier: MIT
#include "platform/current_folder.h"

#include <unistd.h>

namespace platform {

bool setCurrentFolder(const char* folder) { return chdir(folder) == 0; }

}  // namespace platform
