// SPDX-License-Identifier: MIT
#include "shell/player_state.h"

// Holds the transport flags and turns bar positions into seek targets, with no call to a window or
// a worker. The enter functions set just some of the flags: enterPlaying, for one, leaves playing
// and paused as they were. An accepted step or bar request sets seekPending, which holds back
// positionMovesBar and growLength until seekDone clears it.
void PlayerState::enterNoFile() {
    fileOpen = playing = paused = seekPending = thumbHeld = false;
    canPlay = canPause = canStop = false;
    length = page = 0;
}

void PlayerState::enterReady() {
    canPlay = true;
    canPause = false;
    playing = false;
}

void PlayerState::enterPlaying() {
    canPlay = false;
    canPause = true;
    canStop = true;
}

void PlayerState::disableStop() { canStop = false; }

void PlayerState::opened(uint32_t newLength) {
    fileOpen = true;
    length = newLength;
    page = newLength >> 3;
}

bool PlayerState::pause() {
    if (!canPause) return false;
    canPause = false;
    paused = true;
    exitAfterPlayArmed = false;
    return true;
}

std::optional<int32_t> PlayerState::stepForward(int32_t barPosition) {
    if (!fileOpen) return std::nullopt;
    exitAfterPlayArmed = false;
    uint32_t target = static_cast<uint32_t>(barPosition) + page;
    // A target at the end counts as none: with length 1000 and page 125, 874 steps to 999, but 875
    // gives nothing.
    if (target >= length) return std::nullopt;
    seekPending = true;
    return static_cast<int32_t>(target);
}

std::optional<int32_t> PlayerState::stepBack(int32_t barPosition) {
    if (!fileOpen) return std::nullopt;
    exitAfterPlayArmed = false;
    seekPending = true;
    // Signed 64-bit arithmetic lets the target fall below zero: 100 less a page of 125 is -25,
    // which becomes 0.
    int64_t target = int64_t(barPosition) - int64_t(page);
    return static_cast<int32_t>(target < 0 ? 0 : target);
}

std::optional<int32_t> PlayerState::lineOrPage(int32_t barPosition) {
    if (!fileOpen) return std::nullopt;
    exitAfterPlayArmed = false;
    if (barPosition < 0 || static_cast<uint32_t>(barPosition) > length) return std::nullopt;
    seekPending = true;
    return barPosition;
}

bool PlayerState::positionMovesBar(uintptr_t position) const {
    return !seekPending && !thumbHeld && playing && position <= length;
}

bool PlayerState::growLength(uintptr_t position) {
    // Positions go to the bar as int32_t, so the length does not grow beyond that range.
    if (seekPending || thumbHeld || !playing || position <= length || position > INT32_MAX)
        return false;
    length = static_cast<uint32_t>(position);
    page = length >> 3;
    return true;
}

bool PlayerState::seekDone() {
    if (!playing) return false;
    seekPending = false;
    return true;
}

bool PlayerState::toggleRepeat() {
    repeat = !repeat;
    exitAfterPlayArmed = false;
    return repeat;
}

PlayerState::EndAction PlayerState::endOfPlay(bool exitAfterPlaySetting) const {
    // Repeat comes before an armed exit.
    if (repeat) return EndAction::kRepeat;
    if (exitAfterPlayArmed && exitAfterPlaySetting) return EndAction::kExit;
    return EndAction::kStop;
}
