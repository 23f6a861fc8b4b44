// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Whether the name is an existing object of the file system (a file or a folder).
bool fileExists(const char* name);

}  // namespace platform
