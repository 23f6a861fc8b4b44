// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "output/wave_output.h"
#include "platform/mutex.h"

// Where the window reaches the wave device of the playback in progress: the decode
// thread's sink puts its device in while it is open, the main thread pauses, restarts
// and resets it through here. One lock guards the device pointer, so a device is never
// used once its sink has taken it out to close it.
//
// The window never waits long: what it asks for is recorded first, then carried out at
// once when the lock comes within a few milliseconds, or else by the sink, which looks
// at what is asked every time it waits for the device. Nothing asked is ever dropped.
//
// A pause holds across a change of device: a device that the sink opens again while
// the window has it paused starts paused. The volume holds too: every device gets it
// when it comes into the slot.
class WaveOutputSlot {
public:
    static constexpr uint32_t kLockWaitMs = 20;

    // The sink's side. begin: a play starts on device, neither paused nor reset. put:
    // the play goes on through device (or, null, through none for now); it is brought
    // to what the window asked for.
    void begin(WaveOutput* device);
    void put(WaveOutput* device);
    void clear() { put(nullptr); }
    // Carries out on the sink's thread what the window asked for and could not do.
    void catchUp();
    // True once the window has reset the play's device (it is being stopped): a sink
    // that is looking for a device again gives up.
    bool dropped() const { return dropped_; }
    // True once after each resume from sleep that the window reported.
    bool takeResumed() { return resumed_.exchange(false); }
    // Seamless play, on the sink's own thread: the samples the sink takes from now on
    // are the next stream's. The sink calls heard once they are about to be heard,
    // with the milliseconds until they are.
    using HeardCall = std::function<void(uint32_t delayMs)>;
    void markJoin(HeardCall heard) { joinHeard_ = std::move(heard); }
    HeardCall takeJoin() { return std::exchange(joinHeard_, nullptr); }
    // On the sink's thread: while the sink waits for the device, it calls the call set
    // here every slice (the decode thread reports what is heard meanwhile).
    void setWhileWaiting(std::function<void()> call) { whileWaiting_ = std::move(call); }
    void waiting() const {
        if (whileWaiting_) whileWaiting_();
    }

    // Whether a device is in the slot now (it waits for the lock).
    bool holdsDevice();

    // The window's side.
    void pause();
    void restart();
    void reset();
    // The volume of this play's device, now and on every device it opens.
    void setVolume(uint16_t level);
    // The system has resumed from sleep (WM_POWERBROADCAST): a device that fails about
    // now is given longer to come back.
    void powerResumed() { resumed_ = true; }

private:
    void askWithin(uint32_t waitMs);
    void bringDevice();  // under the lock
    void bringVolume();  // under the lock

    platform::Mutex mutex_;
    WaveOutput* device_ = nullptr;
    bool devicePaused_ = false;  // what device_ was last told, under the lock
    std::atomic<bool> pauseAsked_{false};
    std::atomic<bool> restartAsked_{false};
    std::atomic<bool> resetAsked_{false};
    std::atomic<bool> dropped_{false};
    std::atomic<bool> resumed_{false};
    std::atomic<uint16_t> volumeAsked_{WaveOutput::kFullVolume};
    // The level device_ was last given, under the lock; none for a new device.
    std::optional<uint16_t> deviceVolume_;
    HeardCall joinHeard_;
    std::function<void()> whileWaiting_;
};
