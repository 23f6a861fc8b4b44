// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "player/mci_sender.h"
#include "player/player_control.h"

// The control block of the media-control thread: what it plays (a file, or one track
// of an audio CD) and where its commands and messages go. Positions and seek targets
// are in milliseconds.
class MciControl : public PlayerControl {
public:
    static constexpr int kTrackTextBytes = 8;  // seven digits and the NUL

    bool isCdTrack = false;
    bool isLastTrack = false;  // the last track of the disc
    char trackText[kTrackTextBytes] = "1";
    char nextTrackText[kTrackTextBytes] = "2";
    int32_t trackLength = 0;  // CD tracks only
    bool resumePlay = false;  // after a seek, play again

    MciSender* sender = nullptr;
    // The main window's handle: it gets the interface's notifications and owns the
    // error boxes.
    void* windowHandle = nullptr;
    // The device the open answered with (0 when it gave none): the notifications of
    // this play carry it.
    uint32_t deviceId = 0;
    // The error of a stop the shell asked for (0: none): the shell shows it once the
    // thread has ended, as it waits for the thread meanwhile.
    uint32_t stopError = 0;
};
