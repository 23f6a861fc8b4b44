// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

constexpr uint32_t kWaitForever = 0xFFFFFFFF;

// A counting semaphore (unnamed, see Mutex).
class Semaphore {
public:
    Semaphore(long initialCount, long maximumCount);
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Adds one to the count; false when it is already at the maximum.
    bool release();
    // Takes one from the count, waiting up to timeoutMs for it; false on time-out.
    bool wait(uint32_t timeoutMs);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
