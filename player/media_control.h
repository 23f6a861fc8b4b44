// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "player/mci_control.h"

// The media-control player: media that is not MPEG audio (and the tracks of an audio
// CD) played by the system's media control interface under the alias "sounder", driven
// through control.sender.

// The notification the interface posts to the window when a play ends; the thread posts
// it too at the end of a CD track. wParam is the code, lParam the device.
constexpr uint32_t kMciNotifyMessage = 953;
constexpr uint32_t kMciNotifySuccessful = 1;

// Opens the name and fills control for a new play (its sender and windows already
// set); length gets the media's length in milliseconds. On failure the box has been
// shown; the device may be open and is to be closed as after any play.
bool OpenMciMedia(MciControl& control, const char* name, uint32_t& length);

// The play command: from the track's start (fromStart) or where the device stands, to
// the next track's start for a CD track that is not the last. A failure is shown and
// returned, except for a CD track, where it is ignored.
bool SendMciPlay(MciControl& control, bool fromStart);

// The worker thread (argument: the MciControl): plays, reports the position every
// 100 ms, seeks, ends a CD track at its end, and stops on request. 0 after a stop or
// the end of a CD track, -1 after an error it has shown. The error of a stop on request
// is left in stopError.
int MciThreadMain(void* control);

// The interface's text for the error code, in a box with the caption, owned by owner.
void ReportMciError(MciSender& sender, void* owner, uint32_t code, const char* caption);

// The main thread's commands while the thread waits: pause (a failure is shown, with
// "Could not pause"), play on after a pause, and closing the device.
bool SendMciPause(MciControl& control);
void SendMciResume(MciControl& control);
void SendMciClose(MciControl& control);
// The device is playing (or seeking) now.
bool MciDeviceIsPlaying(MciControl& control);
