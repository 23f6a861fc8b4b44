// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/thread.h"

// Worker threads that were let go before they ended: kept here, never killed, and
// destroyed once they are seen to have ended. One that never ends is left to the end
// of the process (its object too, which the thread still uses). Main thread only.
class ParkedThreads {
public:
    ParkedThreads() = default;
    ~ParkedThreads();
    ParkedThreads(const ParkedThreads&) = delete;
    ParkedThreads& operator=(const ParkedThreads&) = delete;

    void park(std::unique_ptr<platform::Thread> thread);
    // Destroys those that have ended; returns how many still run.
    size_t reap();

private:
    std::vector<std::unique_ptr<platform::Thread>> threads_;
};
