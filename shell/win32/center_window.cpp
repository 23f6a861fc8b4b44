// SPDX-License-Identifier: MIT
#include "shell/win32/center_window.h"

// Halves what the window leaves of the primary screen: 400 wide on 1920 starts at 760.
void CenterWindow(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    int x = (GetSystemMetrics(SM_CXSCREEN) + rect.left - rect.right) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) + rect.top - rect.bottom) / 2;
    SetWindowPos(window, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
}
