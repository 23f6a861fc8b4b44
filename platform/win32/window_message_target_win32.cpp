// SPDX-License-Identifier: MIT
#include "platform/window_message_target.h"

#include <windows.h>

namespace platform {

// Queues the message for the thread that owns the window, without waiting for its handling.
void WindowMessageTarget::post(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    PostMessageW(static_cast<HWND>(window_), message, wParam, lParam);
}

}  // namespace platform
