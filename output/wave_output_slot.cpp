// SPDX-License-Identifier: MIT
#include "output/wave_output_slot.h"

#include "platform/thread.h"

void WaveOutputSlot::put(WaveOutput* device) {
    platform::MutexLock lock(mutex_);
    device_ = device;
}

template <typename Use>
void WaveOutputSlot::use(Use use) {
    if (!mutex_.tryLockFor(kLockWaitMs)) return;
    if (device_) use(*device_);
    mutex_.unlock();
}

bool WaveOutputSlot::holdsDevice() {
    bool holds = false;
    use([&holds](WaveOutput&) { holds = true; });
    return holds;
}

void WaveOutputSlot::pause() {
    use([](WaveOutput& device) { device.pause(); });
}

void WaveOutputSlot::restart() {
    use([](WaveOutput& device) { device.restart(); });
}

void WaveOutputSlot::reset() {
    use([](WaveOutput& device) { device.reset(); });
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
