// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <vector>

// Which entry of a play queue the player opens next. Entries that failed to open are
// remembered for as long as the list plays, so each shows its box once and a list of
// failures comes to an end instead of going round.
class ListPlayOrder {
public:
    // A list of count entries starts playing; nothing has failed yet.
    void start(int count);
    // A single file, or no file, plays now.
    void stop() { active_ = false; failed_.clear(); }
    bool active() const { return active_; }

    void markFailed(int position);
    // The first entry that has not failed, from position on by step (+1 or -1). Without
    // wrap it stops at either end; with wrap it goes round once. -1 when there is none.
    int pick(int position, int step, bool wrap) const;

private:
    bool active_ = false;
    std::vector<bool> failed_;
};
