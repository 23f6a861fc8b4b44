// SPDX-License-Identifier: MIT
#include "shell/image_button.h"

#include "shell/gdi_object.h"

namespace {

constexpr COLORREF kFaceColour = RGB(192, 192, 192);
constexpr COLORREF kSilhouetteColour = RGB(96, 96, 96);
// Where the source is white take the selected brush, elsewhere keep the destination.
constexpr DWORD kBrushWhereSourceWhite = 0xE20746;

// Blits the cell of the strip for button id at (x, y) of dc, whose selected brush is the
// silhouette colour.
void drawCell(HDC dc, const DRAWITEMSTRUCT& item, int x, int y, int bitmapId, int firstId) {
    GdiObject strip(LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(bitmapId)));
    if (!strip) return;
    BITMAP info;
    if (!GetObjectA(strip.get(), sizeof info, &info)) return;
    int s = info.bmHeight / 2;
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return;
    HGDIOBJ previous = SelectObject(memory, strip.get());
    if (previous) {
        int x0 = (int(item.CtlID) - firstId) * s;
        int maskY = s + 1;
        // The mask whitens the picture's opaque pixels; transparent ones keep the face.
        BitBlt(dc, x, y, s, s, memory, x0, maskY, MERGEPAINT);
        if (item.itemState & ODS_DISABLED) {
            PatBlt(memory, x0, maskY, s, s, DSTINVERT);  // changes only the loaded copy
            BitBlt(dc, x, y, s, s, memory, x0, maskY, kBrushWhereSourceWhite);
        } else {
            BitBlt(dc, x, y, s, s, memory, x0, 0, SRCAND);
        }
        SelectObject(memory, previous);
    }
    DeleteDC(memory);
}

}  // namespace

LRESULT DrawImageButton(const DRAWITEMSTRUCT& item, int bitmapId, int firstId) {
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    {
        GdiObject face(CreateSolidBrush(kFaceColour));
        FillRect(dc, &rect, face.brush());
    }
    bool pressed = (item.itemState & ODS_SELECTED) != 0;
    DrawEdge(dc, &rect, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    int offset = pressed ? 1 : 0;

    GdiObject silhouette(CreateSolidBrush(kSilhouetteColour));
    HGDIOBJ previousBrush = SelectObject(dc, silhouette.get());
    drawCell(dc, item, rect.left + offset + 1, rect.top + offset + 1, bitmapId, firstId);
    SelectObject(dc, previousBrush);
    return 1;
}
