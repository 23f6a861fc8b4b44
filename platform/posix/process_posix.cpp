// SPDX-License-Identifier: MIT
#include "platform/process.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void endProcess(int exitCode) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void setStandardOutputBinary() {}

}  // namespace platform
