// SPDX-License-Identifier: MIT
#pragma once

#include "platform/message_target.h"

namespace platform {

// Posts to a window of the Windows build (window is its handle).
class WindowMessageTarget : public MessageTarget {
public:
    explicit WindowMessageTarget(void* window) : window_(window) {}
    void post(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void* window() const { return window_; }

private:
    void* window_;
};

}  // namespace platform
