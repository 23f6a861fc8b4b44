// SPDX-License-Identifier: MIT
#include "player/parked_threads.h"

#include <algorithm>

// Polls the parked threads with a zero wait, on each park and at destruction, so that nothing here
// waits for one to end.
ParkedThreads::~ParkedThreads() {
    reap();
    for (auto& thread : threads_) static_cast<void>(thread.release());
}

void ParkedThreads::park(std::unique_ptr<platform::Thread> thread) {
    if (thread) threads_.push_back(std::move(thread));
    reap();
}

size_t ParkedThreads::reap() {
    auto ended = [](const std::unique_ptr<platform::Thread>& thread) { return thread->waitFor(0); };
    // remove_if gathers the running threads in front; erase then destroys the rest.
    threads_.erase(std::remove_if(threads_.begin(), threads_.end(), ended), threads_.end());
    return threads_.size();
}
