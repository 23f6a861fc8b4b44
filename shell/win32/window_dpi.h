// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

// The dots per inch a window is shown at, and sizes and fonts for it. The calls that
// take a DPI came with Windows 10 and are looked up when first needed: 8.1 tells each
// monitor's DPI, and on 7 and 8 the process is at most aware of the system's DPI,
// which the screen gives.
namespace window_dpi {

constexpr UINT kDefault = USER_DEFAULT_SCREEN_DPI;

UINT of(HWND window);
// A length laid out at 96 DPI, at dpi.
inline int scaled(int length, UINT dpi) { return MulDiv(length, int(dpi), int(kDefault)); }
// The whole multiple of 96 DPI that is nearest below dpi, and at least 1: artwork drawn
// that many times its size stays sharp.
inline int wholeMultiple(UINT dpi) { return dpi < 2 * kDefault ? 1 : int(dpi / kDefault); }
// The window's outer size for that client size, with the frame and caption the system
// draws at dpi.
SIZE outerSize(SIZE client, DWORD style, DWORD exStyle, UINT dpi);
// The system's status bar font at dpi; the caller deletes it.
HFONT statusFont(UINT dpi);

}  // namespace window_dpi
