// SPDX-License-Identifier: MIT
#include "platform/file_exists.h"

#include <sys/stat.h>

namespace platform {

// stat follows symbolic links, so a link to nothing counts as missing.
bool fileExists(const char* name) {
    struct stat info {};
    return stat(name, &info) == 0;
}

}  // namespace platform
