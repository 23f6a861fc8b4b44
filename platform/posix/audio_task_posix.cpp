// SPDX-License-Identifier: MIT
#include "platform/audio_task.h"

namespace platform {

AudioTask::AudioTask() = default;
AudioTask::~AudioTask() = default;

}  // namespace platform
