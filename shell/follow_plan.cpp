// SPDX-License-Identifier: MIT
#include "shell/follow_plan.h"

#include <algorithm>

// Keeps at most one follow planned and a queue of those joined, so the window can change titles
// when each is heard. A follow goes through replaceWith, plan, give, joined, markHeard and
// takeHeard, with its run as the key. replaceWith only empties the slot: the caller plans the next
// one after it returns true.
bool FollowPlan::replaceWith(const std::optional<Follow>& next, PlaybackWorker* worker) {
    bool same = next && next->name == follow_.name && next->index == follow_.index;
    if (same && (follow_.run || follow_.failed)) return false;
    if (!next && !follow_.run) return false;
    if (follow_.given && worker && !worker->withdrawFollow()) return false;  // it plays on
    follow_ = Follow();
    return true;
}

void FollowPlan::plan(Follow next, uint32_t run) {
    follow_ = std::move(next);
    follow_.run = run;
}

void FollowPlan::give(PlaybackWorker& worker) {
    if (!follow_.run || follow_.given) return;
    if (worker.follow(follow_.name, follow_.run)) {
        follow_.given = true;
    } else if (!retryScheduled_) {
        // One retry waits at a time; until retryDue clears this flag, further refusals schedule
        // nothing.
        retryScheduled_ = true;
        view_.runLater(PlayerView::Later::kRetryFollow, kRetryMs);
    }
}

void FollowPlan::failed() {
    Follow failed;
    // Name and index stay so that replaceWith knows the same media again and refuses it; run 0
    // keeps give from offering it.
    failed.name = follow_.name;
    failed.index = follow_.index;
    failed.failed = true;
    follow_ = failed;
}

bool FollowPlan::joined(intptr_t run) {
    if (!isPlannedRun(run) || !follow_.given) return false;
    joined_.push_back(follow_);
    follow_ = Follow();
    return true;
}

std::optional<int> FollowPlan::lastJoinedIndex() const {
    if (joined_.empty()) return std::nullopt;
    return joined_.back().index;
}

size_t FollowPlan::placeOf(intptr_t run) const {
    auto joined = std::find_if(joined_.begin(), joined_.end(),
                               [run](const Follow& follow) { return follow.run == uint32_t(run); });
    return size_t(joined - joined_.begin());
}

bool FollowPlan::hasJoined(intptr_t run) const { return placeOf(run) < joined_.size(); }

bool FollowPlan::earlierHeard(intptr_t run) const {
    size_t place = placeOf(run);
    return place > 0 && place < joined_.size() && joined_[place - 1].heard;
}

bool FollowPlan::markHeard(intptr_t run) {
    size_t place = placeOf(run);
    if (place == joined_.size()) return false;
    joined_[place].heard = true;
    return true;
}

std::optional<FollowPlan::Follow> FollowPlan::takeHeard() {
    auto last = std::find_if(joined_.rbegin(), joined_.rend(),
                             [](const Follow& follow) { return follow.heard; });
    if (last == joined_.rend()) return std::nullopt;
    Follow now = *last;
    // base() points just past the match, so it goes too: with A, B, C joined and B heard last, B
    // is returned and only C stays. The copy above must come before the erase.
    joined_.erase(joined_.begin(), last.base());
    return now;
}

void FollowPlan::clear() {
    follow_ = Follow();
    joined_.clear();
}
