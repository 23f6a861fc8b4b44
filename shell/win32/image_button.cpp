// SPDX-License-Identifier: MIT
#include "shell/win32/image_button.h"

#include "shell/win32/gdi_object.h"

namespace {

constexpr COLORREF kSilhouetteColour = RGB(96, 96, 96);
// Where the source is white take the selected brush, elsewhere keep the destination.
constexpr DWORD kBrushWhereSourceWhite = 0xE20746;

bool highContrast() {
    HIGHCONTRASTW contrast = {};
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

// Blits the cell of the strip for button id, m times its size, centred in the button
// (moved by offset) of dc, whose selected brush is the silhouette colour.
void drawCell(HDC dc, const DRAWITEMSTRUCT& item, int offset, int m, int bitmapId, int firstId) {
    GdiObject strip(LoadBitmapA(GetModuleHandleW(nullptr), MAKEINTRESOURCEA(bitmapId)));
    if (!strip) return;
    BITMAP info;
    if (!GetObjectA(strip.get(), sizeof info, &info)) return;
    int s = info.bmHeight / 2;
    int d = s * m;
    int x = (item.rcItem.left + item.rcItem.right - d) / 2 + offset;
    int y = (item.rcItem.top + item.rcItem.bottom - d) / 2 + offset;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return;
    HGDIOBJ previous = SelectObject(memory, strip.get());
    if (previous) {
        int x0 = (int(item.CtlID) - firstId) * s;
        int maskY = s + 1;
        // The mask whitens the picture's opaque pixels; transparent ones keep the face.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, x, y, d, d, memory, x0, maskY, s, s, MERGEPAINT);
        if (item.itemState & ODS_DISABLED) {
            PatBlt(memory, x0, maskY, s, s, DSTINVERT);  // changes only the loaded copy
            StretchBlt(dc, x, y, d, d, memory, x0, maskY, s, s, kBrushWhereSourceWhite);
        } else {
            StretchBlt(dc, x, y, d, d, memory, x0, 0, s, s, SRCAND);
        }
        SelectObject(memory, previous);
    }
    DeleteDC(memory);
}

}  // namespace

LRESULT DrawImageButton(const DRAWITEMSTRUCT& item, int bitmapId, int firstId, int multiple) {
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    bool pressed = (item.itemState & ODS_SELECTED) != 0;
    DrawEdge(dc, &rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    int offset = pressed ? 1 : 0;

    GdiObject silhouette(
        CreateSolidBrush(highContrast() ? GetSysColor(COLOR_BTNTEXT) : kSilhouetteColour));
    HGDIOBJ previousBrush = SelectObject(dc, silhouette.get());
    drawCell(dc, item, offset, multiple, bitmapId, firstId);
    SelectObject(dc, previousBrush);
    // The keyboard's focus, once the keyboard is in use (Tab), as the system draws it.
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT focus = {rect.left + 3, rect.top + 3, rect.right - 3, rect.bottom - 3};
        DrawFocusRect(dc, &focus);
    }
    return 1;
}
