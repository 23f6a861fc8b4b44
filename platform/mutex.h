// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

// A mutex for two threads, recursive as the Windows one is: its owner may lock it again
// and unlocks it as often. Unnamed on purpose: a named one could be made first by
// another program.
class Mutex {
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock();
    // Waits up to timeoutMs for the mutex; false when another thread kept it meanwhile.
    // One whose owner was killed is taken.
    bool tryLockFor(uint32_t timeoutMs);
    void unlock();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Holds a mutex for the lifetime of a scope.
class MutexLock {
public:
    explicit MutexLock(Mutex& mutex) : mutex_(mutex) { mutex_.lock(); }
    ~MutexLock() { mutex_.unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    Mutex& mutex_;
};

}  // namespace platform
