// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>

#include "platform/message_target.h"
#include "platform/thread.h"
#include "player/mci_control.h"

// The main thread's side of the media-control player: opens the media, runs and stops
// the one media-control thread, and tells the end of the play under way from stale
// notifications. Pause and seek go through the control block's mutex as for the decode
// thread: the caller holds it while paused, and the thread waits at its next pass.
class MciPlayer {
public:
    static constexpr uint32_t kStopWaitMs = 20000;
    // The thread holds the mutex across its commands; a stop that cannot have it in this
    // time ends the thread by force.
    static constexpr uint32_t kLockWaitMs = 5000;

    explicit MciPlayer(MciSender& sender);
    ~MciPlayer();
    MciPlayer(const MciPlayer&) = delete;
    MciPlayer& operator=(const MciPlayer&) = delete;

    MciControl& control() { return control_; }

    // Opens the name for a window: target gets the thread's messages, windowHandle the
    // interface's notifications and the error boxes. False once the box was shown.
    bool open(const char* name, platform::MessageTarget* target, void* windowHandle,
              uint32_t& length);
    // Starts the thread, playing from the start: a new run (PlayerControl).
    void start();
    bool running() const { return thread_ != nullptr; }
    // With the mutex held by the caller: the pause command (false after its box), and
    // the play command that goes on after it.
    bool pause();
    void resume();
    // Ends the thread (mutexHeld: the caller holds the mutex, as while paused; it is
    // released) and closes the device; then shows a failed stop.
    void stop(bool mutexHeld);
    // A notification (code, device) that ends the play under way; any other is stale or
    // not about an end. Asks the device whether it still plays.
    bool endsPlay(uintptr_t code, intptr_t device);

private:
    MciControl control_;
    std::unique_ptr<platform::Thread> thread_;
    bool deviceOpen_ = false;
};
