// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

// Draws an owner-drawn button from its cell of the image strip bitmapId (pictures on
// top, masks below): the picture over a light grey face, one pixel further down and
// right while pressed, a dark grey silhouette while disabled. Returns 1.
LRESULT DrawImageButton(const DRAWITEMSTRUCT& item, int bitmapId, int firstId);
