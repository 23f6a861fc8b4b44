// SPDX-License-Identifier: MIT
#include "platform/process.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace platform {

// _Exit skips destructors and exit handlers and need not flush, so open C streams are flushed
// first.
void endProcess(int exitCode) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void setStandardOutputBinary() {}

// write then returns -1 with EPIPE.
void failWritesToClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace platform
