// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// While it lives, the calling thread is scheduled as the system's "Audio" task where
// the system has such tasks (Windows' multimedia class scheduler), so that a busy
// machine does not starve the sound device; elsewhere it does nothing.
class AudioTask {
public:
    AudioTask();
    ~AudioTask();
    AudioTask(const AudioTask&) = delete;
    AudioTask& operator=(const AudioTask&) = delete;

private:
    [[maybe_unused]] void* task_ = nullptr;  // Windows' alone
};

}  // namespace platform
