// SPDX-License-Identifier: MIT
// Playing a list: its read on a worker, the play queue the read gives, and the way the
// player goes through the queue's entries.
#include "shell/player.h"
#include "shell/shell_messages.h"
#include "playlist/list_paths.h"

namespace {
constexpr int kForward = 1;
constexpr int kBackward = -1;
}  // namespace

// The list is read on a worker; its entries play once it reports back.
void Player::openListFile(const std::string& name) {
    leaveList();
    stopPlayback();
    readName_ = name;
    bool warnInvalid = !boxes_.answeredNo();
    startRead(ListRead::ofFile(view_.messageTarget(), newRead(), name, warnInvalid));
}

void Player::startRead(std::unique_ptr<ListRead> read) {
    read_ = std::move(read);
    showOpening();
}

// Only the read under way reports: one dropped by Stop, Exit or a new name is stale.
void Player::listRead(intptr_t read) {
    if (!read_ || uint32_t(read) != read_->id()) return;
    std::unique_ptr<ListRead::Result> result = read_->takeResult();
    read_.reset();
    queueReadBoxes(*result);
    if (readName_.empty()) {
        playList(std::move(result->queue), true);
        return;
    }
    listFileRead(readName_, std::move(result));
}

// The read's boxes, once each; a No to "continue to warn?" ends the questions about
// missing entries, of this read and of those that follow.
void Player::queueReadBoxes(const ListRead::Result& result) {
    for (const platform::MessageBoxRequest& box : result.boxes) {
        if (box.flags & platform::kBoxYesNo)
            boxes_.ask(box.text, box.caption);
        else
            boxes_.add(box.text, box.caption, PlayerView::BoxIcon::kWarning);
    }
}

// A list that gives nothing (its box says why) leaves the recent lists.
void Player::listFileRead(const std::string& name, std::unique_ptr<ListRead::Result> result) {
    if (result->fileEntries == 0) {
        if (recentLists_.remove(name.c_str())) recentChanged(recentLists_);
        endList();
        return;
    }
    view_.setTitle(list_paths::fileNamePart(name));
    listName_ = name;
    recentLists_.add(name.c_str());
    recentChanged(recentLists_);
    playList(std::move(result->queue), false);
}

void Player::playList(std::unique_ptr<PlayQueue> queue, bool ofNames) {
    list_.start(std::move(queue), ofNames);
    enableListCommands(true);
    int first = firstEntryToPlay();
    if (first < 0) {
        endList();
        return;
    }
    openEntryFrom(first, kForward, false, AfterOpen::kPlay, NoEntry::kEndList);
}

void Player::leaveList() {
    listName_.clear();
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
    if (list_.ofNames()) rememberFile(currentName_, true);
    showTitle();
    enterReadyState();
    disableStop();
    if (afterOpen_ == AfterOpen::kPlay)
        playNewMedia();
    else
        view_.setStatus(PlayerView::StatusPart::kState, shell_messages::kStopped);
}

// An entry that fails has its box once, and the next one is tried.
void Player::entryFailed() {
    if (list_.ofNames()) rememberFile(currentName_, false);
    openEntry(list_.pickAfterFailure(), afterOpen_);
}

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

void Player::nextInList() {
    if (!heldByBox(&Player::nextInList)) moveInList(list_.nextIndex(), kForward);
}

void Player::previousInList() {
    if (!heldByBox(&Player::previousInList)) moveInList(list_.previousIndex(), kBackward);
}

void Player::moveInList(int position, int step) {
    if (!list_.active() || position < 0) return;
    state_.exitAfterPlayArmed = false;
    stopPlayback();
    openEntryFrom(position, step, true, AfterOpen::kPlay, NoEntry::kEndList);
}
