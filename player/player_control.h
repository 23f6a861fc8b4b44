// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/message_target.h"
#include "platform/mutex.h"

// The control block the shell shares with one worker thread. stopRequest, finished,
// seekTarget, seekRequest and seekNumber are read and written only with mutex held
// (the shell, seekNumber's only writer, reads it without).
//
// Each start of a worker is a run with an id of its own: the worker's messages carry
// it in lParam, and the shell acts only on messages of the run that plays now, so that
// a message still queued from an earlier play never touches the next one.
class PlayerControl {
public:
    virtual ~PlayerControl() = default;

    // Shell, before it starts the worker: a new id, unique among all blocks.
    void beginRun();
    // Shell, once the worker has ended: whatever it posted is stale from now on.
    void endRun() { runId = 0; }
    // Shell: true when lParam of a worker's message names the run that plays now.
    bool isCurrentRun(intptr_t lParam) const {
        uint32_t current = runId;
        return current != 0 && uint32_t(lParam) == current;
    }
    // Worker: posts a message of its run to the window.
    void postFromRun(uint32_t message, uintptr_t wParam = 0) const {
        postFor(runId.load(), message, wParam);
    }
    // Worker: posts a message of another run it serves (the media that follows).
    void postFor(uint32_t run, uint32_t message, uintptr_t wParam = 0) const {
        if (window) window->post(message, wParam, intptr_t(run));
    }

    platform::Mutex mutex;
    bool stopRequest = false;
    std::atomic<bool> finished{false};
    int32_t seekTarget = 0;  // a frame (MPEG) or milliseconds (media control)
    bool seekRequest = false;
    // Shell: counts its seek requests. The worker's WM_PLAYER_SEEKDONE carries, in
    // wParam, the number of the request it carried out: an earlier seek done while a
    // later one waits does not end the wait.
    uint32_t seekNumber = 0;
    platform::MessageTarget* window = nullptr;
    std::atomic<uint32_t> runId{0};  // 0: no run
};
