// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// A worker thread running one routine. The object may go before the thread ends: the
// thread is then left to finish alone (what its routine uses must stay alive for it),
// as no thread is ever killed.
class Thread {
public:
    using Routine = int (*)(void* argument);

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    bool start(Routine routine, void* argument);
    bool start(std::function<int()> routine);
    // True once the thread has ended (waits up to timeoutMs for it).
    bool waitFor(uint32_t timeoutMs);
    // The routine's result; valid after waitFor returned true.
    int exitCode() const;
    // Scheduling priority from -2 (lowest) through 0 (normal) to 2 (highest); the
    // POSIX build leaves it to the system.
    void setPriority(int level);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// How many threads started through Thread have not returned from their routine yet.
size_t runningThreads();

void sleepMs(uint32_t milliseconds);
// Milliseconds on a clock that only moves forward (wraps after about 49 days).
uint32_t clockMs();

// Waits up to limitMs for every thread started through Thread to return from its
// routine; false when some are still running.
inline bool threadsEndWithin(uint32_t limitMs) {
    constexpr uint32_t kPollMs = 10;
    for (uint32_t start = clockMs(); runningThreads() > 0; sleepMs(kPollMs))
        if (clockMs() - start >= limitMs) return false;
    return true;
}

}  // namespace platform
