// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Puts a fully written file in the place of another, in one step: the target is either
// the old file or the new one, never half of either. The temporary must be in the
// target's folder. On failure the target is untouched and the temporary removed (on
// Windows it stays if the system took the target away before failing).
bool replaceFile(const char* temporary, const char* target);
// Removes a file, for a temporary that could not be written whole.
void removeFile(const char* name);

}  // namespace platform
