// SPDX-License-Identifier: MIT
// Playing a list: the open list, the play queue flattened from it, and the way the
// player goes through the queue's entries.
#include "shell/player.h"
#include "shell/shell_messages.h"
#include "playlist/list_paths.h"

namespace {
constexpr int kForward = 1;
constexpr int kBackward = -1;
}  // namespace

// The list readers show their own boxes, owned by the window, and resolve relative
// entry names against the list's own folder. A list that gives nothing leaves the
// recent lists.
void Player::openListFile(const std::string& name) {
    leaveList();
    stopPlayback();
    list_.setOwnerWindow(view_.ownerHandle());
    if (list_.load(name) == 0) {  // it has shown its box
        if (recentLists_.remove(name.c_str())) recentChanged(recentLists_);
        leaveList();
        enterNoFileState();
        return;
    }
    view_.setTitle(list_paths::fileNamePart(name));
    recentLists_.add(name.c_str());
    recentChanged(recentLists_);
    playList(list_.openList());
}

void Player::playList(const Playlist& list) {
    list_.start(list);
    enableListCommands(true);
    openEntryFrom(0, kForward, false, AfterOpen::kPlay, NoEntry::kEndList);
}

void Player::leaveList() {
    list_.stop();
    enableListCommands(false);
}

void Player::endList() {
    leaveList();
    enterNoFileState();
}

void Player::enableListCommands(bool enabled) {
    view_.enableCommand(PlayerView::Command::kNextInList, enabled);
    view_.enableCommand(PlayerView::Command::kPreviousInList, enabled);
}

void Player::openEntryFrom(int position, int step, bool wrap, AfterOpen after, NoEntry noEntry) {
    openEntry(list_.pickEntry(position, step, wrap, noEntry), after);
}

void Player::openEntry(std::optional<int> index, AfterOpen after) {
    if (!index) {
        noEntryOpens();
        return;
    }
    startOpen(list_.path(*index), after);
    list_.opening = true;
    // "Stopped" comes once the entry it stops on is open.
    view_.setStatus(PlayerView::StatusPart::kState, shell_messages::kOpening);
}

void Player::entryOpened() {
    list_.opening = false;
    showTitle();
    enterReadyState();
    disableStop();
    if (afterOpen_ == AfterOpen::kPlay)
        playNewMedia();
    else
        view_.setStatus(PlayerView::StatusPart::kState, shell_messages::kStopped);
}

// An entry that fails has its box once, and the next one is tried.
void Player::entryFailed() { openEntry(list_.pickAfterFailure(), afterOpen_); }

// After the last entry the player exits, or waits on the first entry that opens.
void Player::noEntryOpens() {
    if (list_.noEntry() == NoEntry::kAfterLast) {
        if (state_.endOfPlay(settings_.ExitAfterPlay != 0) == PlayerState::EndAction::kExit) {
            exitProgram();
            return;
        }
        openEntryFrom(0, kForward, false, AfterOpen::kReady, NoEntry::kEndList);
        return;
    }
    endList();
}

// The natural end of an entry: the next entry that opens plays; with Repeat the first
// follows the last.
void Player::entryFinished() {
    stopPlayback();
    openEntryFrom(list_.currentIndex() + 1, kForward, state_.repeat, AfterOpen::kPlay,
                  NoEntry::kAfterLast);
}

void Player::nextInList() { moveInList(list_.nextIndex(), kForward); }

void Player::previousInList() { moveInList(list_.previousIndex(), kBackward); }

void Player::moveInList(int position, int step) {
    if (!list_.active() || position < 0) return;
    state_.exitAfterPlayArmed = false;
    stopPlayback();
    openEntryFrom(position, step, true, AfterOpen::kPlay, NoEntry::kEndList);
}
