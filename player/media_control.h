// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The media-control player's worker thread: media that is not MPEG audio (and the
// tracks of an audio CD) played by the system's media control interface, every command
// sent from this one thread through the media's own sender.

// The code of the interface's notification (MM_MCINOTIFY's wParam) for a play that
// ended of itself.
constexpr uint32_t kMciNotifySuccessful = 1;

// The worker's routine. Its argument is a new std::shared_ptr<MciControl>, which the
// thread takes over. It waits for the devices of earlier media to close, opens the
// block's name and posts WM_PLAYER_OPENED; then it plays when asked, reports the
// position every 100 ms, carries out pauses, resumes and seeks, and posts
// WM_PLAYER_FINISHED at the end or on an error (the error left in the block). Asked to
// stop, it stops and closes the device, posting nothing. 0 after a stop or an end,
// -1 after a failure.
int MciThreadMain(void* control);
