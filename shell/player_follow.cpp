// SPDX-License-Identifier: MIT
// Seamless play: while a media plays, the one that follows it (the list's next entry,
// the first after the last with Repeat, the same file with Repeat) is given to its
// worker, which opens it at once and plays it on from the last sample of the one
// before. The window shows it once its first samples are heard.
#include "shell/player.h"

// What follows the last media the worker has: its name and list entry (-1 outside a
// list), or nothing.
std::optional<Player::Follow> Player::follower() const {
    if (!worker() || !state_.playing || opening_) return std::nullopt;
    Follow next;
    if (list_.active()) {
        int last = follows_.lastJoinedIndex().value_or(list_.currentIndex());
        next.index = list_.following(last, state_.repeat);
        if (next.index < 0) return std::nullopt;
        next.name = list_.path(next.index);
    } else if (state_.repeat) {
        next.name = currentName_;
    } else {
        return std::nullopt;
    }
    if (!worker()->canFollow(next.name)) return std::nullopt;
    return next;
}

// Gives the worker what follows now, in place of what it was given before while that
// has not joined yet.
void Player::planFollow() {
    std::optional<Follow> next = follower();
    if (!follows_.replaceWith(next, worker()) || !next) return;
    follows_.plan(*next, newRun());
    giveFollow();
}

bool Player::isFollowRun(intptr_t run) const { return worker() && follows_.isPlannedRun(run); }

// A follow that does not open has its box, and what comes after it follows instead.
void Player::followOpened(bool succeeded) {
    if (succeeded) return;
    PlaybackWorker::Error error = worker()->error();
    if (!error.text.empty()) boxes_.add(error.text, error.caption);
    if (follows_.planned().index >= 0) list_.markFailed(follows_.planned().index);
    follows_.failed();
    planFollow();
}

// The follow plays on from the media before: what follows it is given next, or the
// worker hears that nothing does.
void Player::joined(intptr_t run) {
    if (!worker() || !follows_.joined(run)) return;
    planFollow();
    if (!follows_.planned().run) worker()->follow("", 0);
}

// One timer shows the entries as they are heard: one still waiting for it when the
// next is heard is shown at once, so that each shows in turn.
void Player::heard(uintptr_t delayMs, intptr_t run) {
    if (!follows_.hasJoined(run)) return;
    if (follows_.earlierHeard(run)) nextHeard();
    follows_.markHeard(run);
    view_.runLater(PlayerView::Later::kNextHeard, uint32_t(delayMs));
}

// The media that joined is heard: the window shows it. A seek of the media before that
// is still under way ends that media's play instead, which then plays again from its
// target.
void Player::nextHeard() {
    if (!worker() || commands_.seekOutstanding()) return;
    std::optional<Follow> now = follows_.takeHeard();
    if (!now) return;
    worker()->moveOn(now->run);
    runId_ = now->run;
    currentName_ = now->name;
    view_.useMedia(PlayerView::MediaUse::kPlaying, currentName_);
    if (now->index >= 0) list_.setCurrentIndex(now->index);
    if (list_.ofNames()) rememberFile(now->name, true);
    state_.seekPending = false;
    showNewMedia();
    showTitle();
}

// A message of a media that joined and is not shown yet (shorter than what the device
// had queued): it is shown now.
void Player::showJoinedRun(intptr_t run) {
    if (follows_.markHeard(run)) nextHeard();
}
