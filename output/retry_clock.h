// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Where the wave sink's retries take their time from: the system's clock, or in tests a
// fake one on which a grace period of seconds passes without waiting.
class RetryClock {
public:
    virtual ~RetryClock() = default;
    // Milliseconds on a clock that only moves forward; it wraps, so compare differences.
    virtual uint32_t nowMs() = 0;
    virtual void sleepMs(uint32_t milliseconds) = 0;

    static RetryClock& system();
};
