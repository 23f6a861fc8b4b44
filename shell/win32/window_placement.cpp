// SPDX-License-Identifier: MIT
#include "shell/win32/window_placement.h"

// Moves the window by its outer size as it is now, so any resizing has to come before the call for
// the centring to hold.
void PlaceWindow(HWND window, POINT last, bool hasLast) {
    RECT rect;
    GetWindowRect(window, &rect);
    POINT at = last;
    if (!hasLast || !MonitorFromPoint(last, MONITOR_DEFAULTTONULL)) {
        POINT pointer = {};
        GetCursorPos(&pointer);
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY), &monitor);
        const RECT& area = monitor.rcWork;
        // Per axis, 0 to 1920 with a window 400 wide gives (1920 - 400) / 2 = 760.
        at = {(area.left + area.right + rect.left - rect.right) / 2,
              (area.top + area.bottom + rect.top - rect.bottom) / 2};
    }
    SetWindowPos(window, HWND_TOP, at.x, at.y, 0, 0, SWP_NOSIZE);
}
