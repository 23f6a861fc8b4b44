// SPDX-License-Identifier: MIT
#include "output/wave_output_slot.h"

#include "platform/thread.h"

void WaveOutputSlot::begin(WaveOutput* device) {
    platform::MutexLock lock(mutex_);
    device_ = device;
    paused_ = false;
    dropped_ = false;
}

void WaveOutputSlot::put(WaveOutput* device) {
    platform::MutexLock lock(mutex_);
    device_ = device;
    if (device_ && paused_) device_->pause();
}

// use gets the device, or null between two devices of a play.
template <typename Use>
void WaveOutputSlot::use(Use use) {
    if (!mutex_.tryLockFor(kLockWaitMs)) return;
    use(device_);
    mutex_.unlock();
}

bool WaveOutputSlot::holdsDevice() {
    bool holds = false;
    use([&holds](WaveOutput* device) { holds = device != nullptr; });
    return holds;
}

void WaveOutputSlot::pause() {
    use([this](WaveOutput* device) {
        paused_ = true;
        if (device) device->pause();
    });
}

void WaveOutputSlot::restart() {
    use([this](WaveOutput* device) {
        paused_ = false;
        if (device) device->restart();
    });
}

void WaveOutputSlot::reset() {
    dropped_ = true;  // even when the lock does not come in time
    use([](WaveOutput* device) {
        if (device) device->reset();
    });
}

void WaveOutputSlot::resetAndClose() {
    if (!mutex_.tryLockFor(kLockWaitMs)) return;
    if (device_) {
        device_->reset();
        for (int i = 0; i < kCloseAttempts && !device_->close(); ++i) platform::sleepMs(kCloseRetryMs);
        device_ = nullptr;
    }
    mutex_.unlock();
}
