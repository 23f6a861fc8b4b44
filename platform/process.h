// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Ends the whole process at once with the given exit code.
[[noreturn]] void endProcess(int exitCode);

// Standard output takes bytes unchanged (no line-end translation).
void setStandardOutputBinary();

}  // namespace platform
