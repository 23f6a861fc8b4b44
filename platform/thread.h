// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

// A worker thread running one routine. The object must outlive the thread or be
// destroyed after waitFor has seen it end.
class Thread {
public:
    using Routine = int (*)(void* argument);

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    bool start(Routine routine, void* argument);
    // True once the thread has ended (waits up to timeoutMs for it).
    bool waitFor(uint32_t timeoutMs);
    // The routine's result; valid after waitFor returned true.
    int exitCode() const;
    // Scheduling priority from -2 (lowest) through 0 (normal) to 2 (highest); the
    // POSIX build leaves it to the system.
    void setPriority(int level);
    // Last resort for a thread that does not end when asked: it is killed where it
    // stands (its objects are never destroyed). The POSIX build cannot and does nothing.
    void terminate();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

void sleepMs(uint32_t milliseconds);
// Milliseconds on a clock that only moves forward (wraps after about 49 days).
uint32_t clockMs();

}  // namespace platform
