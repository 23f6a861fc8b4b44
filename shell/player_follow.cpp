// SPDX-License-Identifier: MIT
// Seamless play: while a media plays, the one that follows it (the list's next entry,
// the first after the last with Repeat, the same file with Repeat) is given to its
// worker, which opens it at once and plays it on from the last sample of the one
// before. The window shows it once its first samples are heard.
#include "shell/player.h"

#include <algorithm>

#include "shell/shell_messages.h"

namespace {
constexpr int kForward = 1;
}  // namespace

// What follows the last media the worker has: its name and list entry (-1 outside a
// list), or nothing.
std::optional<Player::Follow> Player::follower() const {
    if (!worker_ || !state_.playing || opening_) return std::nullopt;
    Follow next;
    if (listOrder_.active()) {
        int last = joined_.empty() ? playQueue_.currentIndex() : joined_.back().index;
        next.index = listOrder_.pick(last + 1, kForward, state_.repeat);
        if (next.index < 0) return std::nullopt;
        next.name = playQueue_.entryAt(next.index).path;
    } else if (state_.repeat) {
        next.name = currentName_;
    } else {
        return std::nullopt;
    }
    if (!worker_->canFollow(next.name)) return std::nullopt;
    return next;
}

// Gives the worker what follows now, in place of what it was given before while that
// has not joined yet. A single file whose follow failed is not tried again.
void Player::planFollow() {
    std::optional<Follow> next = follower();
    bool same = next && next->name == follow_.name && next->index == follow_.index;
    if (same && (follow_.run || follow_.failed)) return;
    if (!next && !follow_.run) return;
    if (follow_.given && !worker_->withdrawFollow()) return;  // too late: it plays on
    follow_ = Follow();
    if (!next) return;
    follow_ = *next;
    if (++lastRunId_ == 0) ++lastRunId_;
    follow_.run = lastRunId_;
    giveCommands();
}

bool Player::isFollowRun(intptr_t run) const {
    return worker_ && follow_.run != 0 && uint32_t(run) == follow_.run;
}

// A follow that does not open has its box, and what comes after it follows instead.
void Player::followOpened(bool succeeded) {
    if (succeeded) return;
    PlaybackWorker::Error error = worker_->error();
    if (!error.text.empty()) queueBox(error.text, error.caption);
    if (follow_.index >= 0) listOrder_.markFailed(follow_.index);
    Follow failed;
    failed.name = follow_.name;
    failed.index = follow_.index;
    failed.failed = true;
    follow_ = failed;
    planFollow();
}

// The follow plays on from the media before: what follows it is given next, or the
// worker hears that nothing does.
void Player::joined(intptr_t run) {
    if (!isFollowRun(run) || !follow_.given) return;
    joined_.push_back(follow_);
    follow_ = Follow();
    planFollow();
    if (!follow_.run) worker_->follow("", 0);
}

// One timer shows the entries as they are heard: one still waiting for it when the
// next is heard is shown at once, so that each shows in turn.
void Player::heard(uintptr_t delayMs, intptr_t run) {
    auto joined = std::find_if(joined_.begin(), joined_.end(),
                               [run](const Follow& follow) { return follow.run == uint32_t(run); });
    if (joined == joined_.end()) return;
    if (joined != joined_.begin() && std::prev(joined)->heard) {
        nextHeard();
        joined = joined_.begin();
    }
    joined->heard = true;
    view_.runLater(PlayerView::Later::kNextHeard, uint32_t(delayMs));
}

// The media that joined is heard: the window shows it. A seek of the media before that
// is still under way ends that media's play instead, which then plays again from its
// target.
void Player::nextHeard() {
    auto last = std::find_if(joined_.rbegin(), joined_.rend(),
                             [](const Follow& follow) { return follow.heard; });
    if (last == joined_.rend() || !worker_ || seekOutstanding_) return;
    Follow now = *last;
    joined_.erase(joined_.begin(), last.base());
    worker_->moveOn(now.run);
    runId_ = now.run;
    currentName_ = now.name;
    view_.useMedia(PlayerView::MediaUse::kPlaying, currentName_);
    if (now.index >= 0) playQueue_.setCurrentIndex(now.index);
    state_.opened(worker_->length());
    state_.seekPending = false;
    view_.enableCommand(PlayerView::Command::kProperties,
                        !worker_->properties(state_.length).empty());
    view_.prepareBar(state_.length, state_.page);
    view_.setStatus(PlayerView::StatusPart::kTime, shell_messages::kZeroTime);
    showTitle();
}

// A message of a media that joined and is not shown yet (shorter than what the device
// had queued): it is shown now.
void Player::showJoinedRun(intptr_t run) {
    auto ended = std::find_if(joined_.begin(), joined_.end(),
                              [run](const Follow& follow) { return follow.run == uint32_t(run); });
    if (ended == joined_.end()) return;
    ended->heard = true;
    nextHeard();
}
