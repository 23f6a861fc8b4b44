// SPDX-License-Identifier: MIT
#pragma once

// True when the name ends in one of the media-control extensions (wave, MIDI, sound,
// AIFF, video, MPEG video, CD track), in any case. No dot is needed: a name ending in
// "plateau" counts as "AU".
bool IsMciMedia(const char* name);
