// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

// The player's transport state on the main thread, and the decisions on it that need
// no window: which commands are allowed, where a step or a bar request seeks to,
// whether a position report moves the bar, what the end of a file leads to.
class PlayerState {
public:
    enum class EndAction { kStop, kRepeat, kExit };

    bool fileOpen = false;  // a file is open (the commands do nothing without one)
    bool canPlay = false;
    bool canPause = false;
    bool canStop = false;
    bool paused = false;
    bool playing = false;
    bool seekPending = false;  // position reports leave the bar alone meanwhile
    // The user holds the thumb: reports leave it alone even when a seek asked for
    // before the drag is done meanwhile, so that the release seeks to where it was let go.
    bool thumbHeld = false;
    bool exitAfterPlayArmed = false;
    bool repeat = false;
    uint32_t length = 0;  // frames (MPEG) or milliseconds (media control)
    uint32_t page = 0;    // an eighth of the length

    void enterNoFile();
    void enterReady();
    void enterPlaying();
    void disableStop();
    void opened(uint32_t newLength);
    // Pause allowed now: takes the flags to paused and returns true.
    bool pause();

    // Seek targets of the steps and the bar's line and page requests; none when the
    // request does nothing.
    std::optional<int32_t> stepForward(int32_t barPosition);
    std::optional<int32_t> stepBack(int32_t barPosition);
    std::optional<int32_t> lineOrPage(int32_t barPosition);
    // Dragging the thumb: the bar stops following the reports, exit stays armed.
    void thumbTrack() { seekPending = thumbHeld = true; }
    void thumbReleased() { thumbHeld = false; }
    // "Seeking..." is shown only while a worker runs unpaused.
    bool showsSeeking() const { return playing && !paused; }

    bool positionMovesBar(uintptr_t position) const;
    // A report from past the estimated length (an untagged VBR file whose first frame
    // is large holds more frames than its size suggests): the length grows to it, so
    // the bar and the time go on moving. True when it grew.
    bool growLength(uintptr_t position);
    // The worker has carried out a seek: true when "Playing..." is to be shown.
    bool seekDone();
    // Flips repeat and disarms exit-after-play; returns the new repeat.
    bool toggleRepeat();
    EndAction endOfPlay(bool exitAfterPlaySetting) const;
};
