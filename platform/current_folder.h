// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Makes the folder the process's current folder, against which relative names are
// resolved; false when it cannot.
bool setCurrentFolder(const char* folder);

}  // namespace platform
