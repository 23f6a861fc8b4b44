// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/semaphore.h"

// Raised by a media-control worker once its device is closed: the next media's worker
// waits for it before it opens, as wave and MIDI devices open a file only once.
class MciDeviceClosed {
public:
    void signal() {
        closed_ = true;
        event_.release();
    }
    bool isSet() const { return closed_; }
    // True once signalled (within timeoutMs).
    bool waitFor(uint32_t timeoutMs) {
        if (closed_) return true;
        if (!event_.wait(timeoutMs)) return closed_;
        event_.release();  // for any other waiter
        return true;
    }

private:
    std::atomic<bool> closed_{false};
    platform::Semaphore event_{0, 1};
};
