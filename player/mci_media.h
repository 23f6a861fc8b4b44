// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

// A CD track's number as text: seven digits at most, and the NUL.
constexpr size_t kCdTrackTextBytes = 8;

// True when the name ends in one of the media-control extensions (wave, MIDI, sound,
// AIFF, video, MPEG video, CD track), in any case. No dot is needed: a name ending in
// "plateau" counts as "AU".
bool IsMciMedia(const char* name);

// True when the name ends in "CDA", in any case: a track of an audio CD.
bool IsCdTrack(const char* name);

// The device type that plays the name, by the same extensions ("waveaudio",
// "sequencer", "avivideo", "mpegvideo", "cdaudio"); null for any other name. Naming
// it ourselves keeps the system's extension list, which differs between systems, out
// of the choice.
const char* MciDeviceType(const char* name);

// The drive a CD track lives on ("E:" for "E:\Track01.cda" or "\\?\E:\Track01.cda");
// empty when the name starts with no drive letter.
std::string CdDriveOf(const char* name);

// The track number of a name like "Track07.cda" (the digits after the last "k" before
// the extension, leading zeros dropped), with its text and the next track's. Returns 0
// and leaves both texts empty when the name gives no usable number: the texts go into
// command strings, so only one to seven digits, with a successor that fits too, pass.
int ParseCdTrackName(const char* name, char (&trackText)[kCdTrackTextBytes],
                     char (&nextTrackText)[kCdTrackTextBytes]);
