// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "output/wave_output.h"
#include "platform/mutex.h"

// Where the window reaches the wave device of the playback in progress: the decode
// thread's sink puts its device in while it is open, the main thread pauses, restarts
// and resets it through here. One lock guards the device pointer, so a device is never
// used once its sink has taken it out to close it. The window's waits are bounded: a
// call that cannot get the lock in time does nothing.
class WaveOutputSlot {
public:
    static constexpr uint32_t kLockWaitMs = 1000;
    static constexpr int kCloseAttempts = 20;
    static constexpr uint32_t kCloseRetryMs = 256;

    // The sink's side.
    void put(WaveOutput* device);
    void clear() { put(nullptr); }

    // The window's side.
    bool holdsDevice();
    void pause();
    void restart();
    void reset();
    // After the decode thread was ended by force, its sink never closes the device:
    // resets it, closes it (a bounded number of tries) and takes it out.
    void resetAndClose();

private:
    template <typename Use>
    void use(Use use);

    platform::Mutex mutex_;
    WaveOutput* device_ = nullptr;
};
