// SPDX-License-Identifier: MIT
#include "player/message_queue.h"

namespace {
// A first-in, first-out queue between threads: the semaphore counts waiting messages, the mutex
// guards the deque.
constexpr long kMaximumWaiting = 0x7FFFFFFF;
}

MessageQueue::MessageQueue() : available_(0, kMaximumWaiting) {}

void MessageQueue::post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    platform::MutexLock lock(mutex_);
    messages_.push_back({message, wParam, lParam});
    available_.release();
}

bool MessageQueue::take(PostedMessage& message, uint32_t timeoutMs) {
    // Waited for before locking, since a taker asleep with the mutex would shut post() out.
    if (!available_.wait(timeoutMs)) return false;
    platform::MutexLock lock(mutex_);
    message = messages_.front();
    messages_.pop_front();
    return true;
}
