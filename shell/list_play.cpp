// SPDX-License-Identifier: MIT
#include "shell/list_play.h"

// Walks a play queue by an order that skips failed entries. pickEntry remembers its step, wrap and
// noEntry, so that pickAfterFailure can go on in the same way; start must come first for each
// list.
void ListPlay::start(std::unique_ptr<PlayQueue> queue, bool ofNames) {
    queue_ = std::move(queue);
    ofNames_ = ofNames;
    order_.start(queue_->count());
}

void ListPlay::stop() { order_.stop(); }

std::optional<int> ListPlay::pickEntry(int position, int step, bool wrap, NoEntry noEntry) {
    step_ = step;
    wrap_ = wrap;
    noEntry_ = noEntry;
    int index = order_.pick(position, step, wrap);
    if (index < 0 || index >= queue_->count()) return std::nullopt;
    queue_->setCurrentIndex(index);
    return index;
}

std::optional<int> ListPlay::pickAfterFailure() {
    int index = queue_->currentIndex();
    // Marked before picking, as the search begins at this same index and would otherwise find it
    // again.
    order_.markFailed(index);
    return pickEntry(index, step_, wrap_, noEntry_);
}

int ListPlay::following(int index, bool repeat) const { return order_.pick(index + 1, 1, repeat); }

const PlaylistEntry* ListPlay::current() const {
    int index = queue_->currentIndex();
    if (!order_.active() || index < 0 || index >= queue_->count()) return nullptr;
    return &queue_->entryAt(index);
}
