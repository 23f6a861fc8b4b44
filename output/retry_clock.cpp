// SPDX-License-Identifier: MIT
#include "output/retry_clock.h"

#include "platform/thread.h"

namespace {

// Forwards the retry clock to the platform's clock and sleep; system() hands out one shared
// instance, made on first use.
class SystemClock final : public RetryClock {
public:
    uint32_t nowMs() override { return platform::clockMs(); }
    void sleepMs(uint32_t milliseconds) override { platform::sleepMs(milliseconds); }
};

}  // namespace

RetryClock& RetryClock::system() {
    static SystemClock clock;
    return clock;
}
