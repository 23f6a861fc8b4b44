// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <vector>
#include <optional>
#include <string>

#include "player/playback_worker.h"
#include "shell/player_view.h"

// Seamless play: the media given to the worker to follow the one before, and those
// that have joined, in order, and are not shown yet. A worker still busy with the
// follow before may refuse a new one: it is given again a little later, never dropped.
class FollowPlan {
public:
    // A refused follow is given again after this.
    static constexpr uint32_t kRetryMs = 20;

    struct Follow {
        std::string name;
        int index = -1;       // its entry of the list, -1 outside one
        uint32_t run = 0;     // its run; 0: none given
        bool given = false;   // the worker has taken it
        bool failed = false;  // it did not open: not given again
        bool heard = false;   // joined, and about to be heard
    };

    explicit FollowPlan(PlayerView& view) : view_(view) {}

    // Whether next is to take the place of what was planned before, which then goes
    // (a follow given is withdrawn, unless it is too late for that). The same media
    // once more is not: one planned stays, and one that failed is not tried again.
    bool replaceWith(const std::optional<Follow>& next, PlaybackWorker* worker);
    // The follow planned from now on, with its run.
    void plan(Follow next, uint32_t run);
    // Gives the worker the follow planned, once; a refusal has it given again later.
    void give(PlaybackWorker& worker);
    void retryDue() { retryScheduled_ = false; }

    const Follow& planned() const { return follow_; }
    bool isPlannedRun(intptr_t run) const {
        return follow_.run != 0 && uint32_t(run) == follow_.run;
    }
    // The follow planned did not open: it stays planned as failed, without a run.
    void failed();
    // The follow planned has joined: it waits to be heard. False when it was not given.
    bool joined(intptr_t run);
    // The entry of the media the worker plays last (-1: none has joined).
    std::optional<int> lastJoinedIndex() const;

    bool hasJoined(intptr_t run) const;
    // Whether a media that joined before run is about to be heard and not shown yet.
    bool earlierHeard(intptr_t run) const;
    // Marks the joined media of run as about to be heard; false when none is.
    bool markHeard(intptr_t run);
    // The latest media about to be heard, which the window shows now; those before it
    // go. None when none is about to be heard.
    std::optional<Follow> takeHeard();

    // The play ends: nothing follows it.
    void clear();

private:
    // The place of run among those joined; joined_.size() when it is none of them.
    size_t placeOf(intptr_t run) const;

    PlayerView& view_;
    Follow follow_;
    std::vector<Follow> joined_;
    bool retryScheduled_ = false;
};
