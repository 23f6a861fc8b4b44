// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "playlist/list_play_order.h"
#include "playlist/play_queue.h"

// A list that plays: the queue of its entries, which of them failed, and how the open
// of an entry under way goes on when that entry fails.
class ListPlay {
public:
    // What happens when no entry of the list opens.
    enum class NoEntry { kEndList, kAfterLast };

    // The entries of queue play from now on: a list file's, or those of names given at
    // once (ofNames), each of which is a recent file when it plays.
    void start(std::unique_ptr<PlayQueue> queue, bool ofNames);
    void stop();
    bool active() const { return order_.active(); }
    bool ofNames() const { return ofNames_; }

    // The entry to open next: the first from position on (by step, +1 or -1, wrapping
    // or not) that has not failed, which becomes the current one. None: no entry opens,
    // and noEntry says what follows.
    std::optional<int> pickEntry(int position, int step, bool wrap, NoEntry noEntry);
    // The current entry failed to open: the next one by the same rule, if any.
    std::optional<int> pickAfterFailure();
    NoEntry noEntry() const { return noEntry_; }
    // An entry's open is under way.
    bool opening = false;

    // The entry that would follow index in play, going round with repeat; -1: none.
    int following(int index, bool repeat) const;
    void markFailed(int index) { order_.markFailed(index); }

    int currentIndex() const { return queue_->currentIndex(); }
    void setCurrentIndex(int index) { queue_->setCurrentIndex(index); }
    int nextIndex() const { return queue_->nextIndex(); }
    int previousIndex() const { return queue_->previousIndex(); }
    int count() const { return queue_->count(); }
    // The current entry, null when none is.
    const PlaylistEntry* current() const;
    const std::string& path(int index) const { return queue_->entryAt(index).path; }

private:
    std::unique_ptr<PlayQueue> queue_ = std::make_unique<PlayQueue>();
    ListPlayOrder order_;
    int step_ = 1;
    bool wrap_ = false;
    NoEntry noEntry_ = NoEntry::kEndList;
    bool ofNames_ = false;
};
