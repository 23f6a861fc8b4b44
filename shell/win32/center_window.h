// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

// Places a window in the middle of the screen, on top, without changing its size.
void CenterWindow(HWND window);
