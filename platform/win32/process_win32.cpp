// SPDX-License-Identifier: MIT
#include "platform/process.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace platform {

void endProcess(int exitCode) {
    std::fflush(nullptr);
    ExitProcess(static_cast<UINT>(exitCode));
}

void setStandardOutputBinary() {
    _setmode(_fileno(stdout), _O_BINARY);
}

// Windows has no signal for it: the write already fails.
void failWritesToClosedPipes() {}

}  // namespace platform
