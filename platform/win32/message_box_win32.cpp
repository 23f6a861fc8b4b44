// SPDX-License-Identifier: MIT
#include <windows.h>

namespace platform {

int showSystemMessageBox(void* owner, const char* text, const char* caption, unsigned flags) {
    return MessageBoxA(static_cast<HWND>(owner), text, caption, flags);
}

}  // namespace platform
