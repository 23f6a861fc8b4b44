// SPDX-License-Identifier: MIT
#include <windows.h>

#include "platform/win32/wide_text.h"

namespace platform {

// Shows a modal box with UTF-8 texts; returns the button chosen, or 0 on failure.
int showSystemMessageBox(void* owner, const char* text, const char* caption, unsigned flags) {
    return MessageBoxW(static_cast<HWND>(owner), toWide(text).c_str(), toWide(caption).c_str(),
                       flags);
}

}  // namespace platform
