// SPDX-License-Identifier: MIT
#include "output/wave_output_slot.h"

#include "platform/semaphore.h"

void WaveOutputSlot::begin(WaveOutput* device) {
    platform::MutexLock lock(mutex_);
    device_ = device;
    devicePaused_ = false;
    pauseAsked_ = false;
    restartAsked_ = false;
    resetAsked_ = false;
    dropped_ = false;
    deviceVolume_.reset();
    bringVolume();
}

void WaveOutputSlot::put(WaveOutput* device) {
    platform::MutexLock lock(mutex_);
    device_ = device;
    devicePaused_ = false;  // a device is opened playing
    resetAsked_ = false;    // a new device has nothing to reset
    deviceVolume_.reset();
    bringDevice();
}

void WaveOutputSlot::catchUp() { askWithin(platform::kWaitForever); }

bool WaveOutputSlot::holdsDevice() {
    platform::MutexLock lock(mutex_);
    return device_ != nullptr;
}

void WaveOutputSlot::pause() {
    pauseAsked_ = true;
    askWithin(kLockWaitMs);
}

void WaveOutputSlot::restart() {
    pauseAsked_ = false;
    restartAsked_ = true;
    askWithin(kLockWaitMs);
}

void WaveOutputSlot::reset() {
    dropped_ = true;
    resetAsked_ = true;
    askWithin(kLockWaitMs);
}

void WaveOutputSlot::setVolume(uint16_t level) {
    volumeAsked_ = level;
    askWithin(kLockWaitMs);
}

void WaveOutputSlot::askWithin(uint32_t waitMs) {
    if (!mutex_.tryLockFor(waitMs)) return;  // the sink catches up when it next waits
    bringDevice();
    mutex_.unlock();
}

// A reset comes first, as a stop resets and then restarts a paused device for the
// reset to take.
void WaveOutputSlot::bringDevice() {
    if (!device_) return;
    if (resetAsked_.exchange(false)) device_->reset();
    if (pauseAsked_) {
        if (!devicePaused_) device_->pause();
        devicePaused_ = true;
    } else if (restartAsked_.exchange(false)) {
        device_->restart();  // harmless on a device that plays
        devicePaused_ = false;
    }
    bringVolume();
}

void WaveOutputSlot::bringVolume() {
    uint16_t level = volumeAsked_;
    if (!device_ || deviceVolume_ == level) return;
    device_->setVolume(level);
    deviceVolume_ = level;
}
