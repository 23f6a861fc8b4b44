// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "output/retry_clock.h"

// How long a wave sink waits for its device before it counts as failed, and how long a
// failed device is sought again before the play ends.
struct WaveOutTiming {
    // Time the playing device may give nothing back; 0: twice a buffer's playing time
    // and a second.
    uint32_t giveUpMs = 0;
    // From the failure to the last attempt to reopen (a device unplugged, the default
    // device switched).
    uint32_t graceMs = 10000;
    // From a resume after sleep: devices come back slowly then.
    uint32_t graceAfterResumeMs = 30000;
    RetryClock* clock = nullptr;  // null: the system's
};
