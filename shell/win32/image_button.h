// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

// Draws an owner-drawn button from its cell of the image strip bitmapId (pictures on
// top, masks below): the picture, multiple times its size and centred, over the
// system's button face, one pixel further down and right while pressed, a dark grey
// silhouette while disabled (the button text colour under high contrast). Returns 1.
LRESULT DrawImageButton(const DRAWITEMSTRUCT& item, int bitmapId, int firstId, int multiple);
