// SPDX-License-Identifier: MIT
#include "platform/audio_task.h"

#include "platform/win32/system_call.h"

namespace platform {
namespace {
using JoinCall = HANDLE(WINAPI*)(LPCWSTR, LPDWORD);
using LeaveCall = BOOL(WINAPI*)(HANDLE);
constexpr const wchar_t* kAvrt = L"avrt.dll";
}  // namespace

// Enters the calling thread in the "Audio" task of the Windows multimedia scheduler; where the
// system lacks the call, nothing is registered.
AudioTask::AudioTask() {
    DWORD index = 0;
    if (auto join = systemCall<JoinCall>(kAvrt, "AvSetMmThreadCharacteristicsW"))
        task_ = join(L"Audio", &index);
}

// The registration belongs to a thread, so the object must be destroyed on the one that
// constructed it.
AudioTask::~AudioTask() {
    if (!task_) return;
    if (auto leave = systemCall<LeaveCall>(kAvrt, "AvRevertMmThreadCharacteristics")) leave(task_);
}

}  // namespace platform
