// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

// Where the window opens: at the place it had last (its top left corner), when that
// is still on a monitor; otherwise in the middle of the monitor that holds the mouse
// pointer, which is where the user looks. The size is left as it is.
void PlaceWindow(HWND window, POINT last, bool hasLast);
