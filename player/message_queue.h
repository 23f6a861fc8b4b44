// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <deque>

#include "platform/message_target.h"
#include "platform/mutex.h"
#include "platform/semaphore.h"

struct PostedMessage {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// Stands in for the main window where there is none (the command-line decoder, the
// tests): a worker posts, another thread takes the messages in order.
class MessageQueue : public platform::MessageTarget {
public:
    MessageQueue();

    void post(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // Takes the oldest message, waiting up to timeoutMs for one; false on time-out.
    bool take(PostedMessage& message, uint32_t timeoutMs);

private:
    platform::Mutex mutex_;
    platform::Semaphore available_;
    std::deque<PostedMessage> messages_;
};
