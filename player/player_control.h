// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "platform/message_target.h"
#include "platform/mutex.h"

// The control block the shell shares with one worker thread. stopRequest, finished,
// seekTarget and seekRequest are read and written only with mutex held.
class PlayerControl {
public:
    virtual ~PlayerControl() = default;

    platform::Mutex mutex;
    bool stopRequest = false;
    bool finished = false;
    int32_t seekTarget = 0;  // a frame (MPEG) or milliseconds (media control)
    bool seekRequest = false;
    platform::MessageTarget* window = nullptr;
};
