// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>

#include "output/retry_clock.h"

// A clock whose sleeps pass at once; after each, onSleep lets the test act at that time
// (a device that comes back, a stop).
class FakeRetryClock : public RetryClock {
public:
    uint32_t nowMs() override { return now; }
    void sleepMs(uint32_t milliseconds) override {
        now += milliseconds;
        if (onSleep) onSleep();
    }

    uint32_t now = 0;
    std::function<void()> onSleep;
};
