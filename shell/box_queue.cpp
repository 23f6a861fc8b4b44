// SPDX-License-Identifier: MIT
#include "shell/box_queue.h"

// Queues message boxes: add stores one and asks the view for a later kShowBoxes, showAll drains
// the queue front to back, and close empties it and makes add do nothing.
void BoxQueue::add(const std::string& text, const std::string& caption, PlayerView::BoxIcon icon) {
    if (closed_) return;
    boxes_.push_back({text, caption, icon});
    view_.runLater(PlayerView::Later::kShowBoxes, 0);
}

void BoxQueue::ask(const std::string& text, const std::string& caption) {
    add(text, caption, PlayerView::BoxIcon::kQuestion);
}

void BoxQueue::showAll() {
    if (showing_) return;
    showing_ = true;
    while (!boxes_.empty()) {
        // Taken out before it is shown, so that boxes_ may change while it is up.
        Box box = std::move(boxes_.front());
        boxes_.erase(boxes_.begin());
        bool question = box.icon == PlayerView::BoxIcon::kQuestion;
        // Drops questions queued before the No.
        if (question && answeredNo_) continue;
        bool failure = box.icon != PlayerView::BoxIcon::kInformation;
        if (failure) view_.showFailure(true);
        bool yes = view_.showBox(box.text, box.caption, box.icon);
        if (failure) view_.showFailure(false);
        if (!yes && question) answeredNo_ = true;
    }
    showing_ = false;
}

void BoxQueue::close() {
    closed_ = true;
    boxes_.clear();
}
