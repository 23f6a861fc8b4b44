// SPDX-License-Identifier: MIT
#include "shell/win32/window_dpi.h"

#include "platform/win32/system_call.h"

namespace window_dpi {
namespace {

using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
using GetDpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using AdjustWindowRectExForDpiCall = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using SystemParametersInfoForDpiCall = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

// A function of user32 that this Windows may lack; null then.
template <typename Call>
Call user32Call(const char* name) {
    return platform::systemCall<Call>(L"user32.dll", name);
}

}  // namespace

// Windows 10 knows each window's DPI; 8.1 knows each monitor's; 7 and 8 only the
// system's, which the screen gives.
UINT of(HWND window) {
    // Looked up once, on the first call; the result is kept, null included. A DPI of zero, as for
    // a null window, falls through to the older ways.
    static const auto getDpiForWindow = user32Call<GetDpiForWindowCall>("GetDpiForWindow");
    if (getDpiForWindow) {
        if (UINT dpi = getDpiForWindow(window)) return dpi;
    }
    static const auto getDpiForMonitor =
        platform::systemCall<GetDpiForMonitorCall>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0, y = 0;
    // A null window has no monitor to ask about, so of(nullptr) ends at the screen's DPI, which
    // statusFont relies on.
    if (window && getDpiForMonitor &&
        getDpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &x,
                         &y) == S_OK && y)
        return y;
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? UINT(dpi) : kDefault;
}

SIZE outerSize(SIZE client, DWORD style, DWORD exStyle, UINT dpi) {
    static const auto adjustForDpi =
        user32Call<AdjustWindowRectExForDpiCall>("AdjustWindowRectExForDpi");
    // The client area is put at the origin and the frame grows outwards from it, so left and top
    // turn negative. With 8 pixel borders and a 31 pixel top, a 300 by 100 client becomes {-8,
    // -31, 308, 108}, which is 316 by 139.
    RECT rect = {0, 0, client.cx, client.cy};
    bool adjusted = adjustForDpi ? adjustForDpi(&rect, style, FALSE, exStyle, dpi)
                                 : AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    // On failure the caller gets the client size back, without any frame.
    if (!adjusted) return client;
    return {rect.right - rect.left, rect.bottom - rect.top};
}

HFONT statusFont(UINT dpi) {
    static const auto metricsForDpi =
        user32Call<SystemParametersInfoForDpiCall>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics = {};
    // The call checks this size to know the structure's layout, so it must be set first.
    metrics.cbSize = sizeof metrics;
    bool found = metricsForDpi
                     ? metricsForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)
                     : SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    if (!found) return nullptr;
    if (!metricsForDpi) {
        // The system's metrics are at the system's DPI, which the window may not be at.
        UINT system = of(nullptr);
        // Scales from the system's DPI to the window's and keeps the sign, which tells character
        // height from cell height: -12 at 96 becomes -18 at 144.
        metrics.lfStatusFont.lfHeight = MulDiv(metrics.lfStatusFont.lfHeight, int(dpi), int(system));
    }
    return CreateFontIndirectW(&metrics.lfStatusFont);
}

}  // namespace window_dpi
