// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "shell/player_view.h"

// The boxes the player has still to show. A box waits for the message loop, so the
// change that raised it has finished by then; they are shown one at a time, and one
// raised while another is up follows it.
class BoxQueue {
public:
    explicit BoxQueue(PlayerView& view) : view_(view) {}

    void add(const std::string& text, const std::string& caption,
             PlayerView::BoxIcon icon = PlayerView::BoxIcon::kError);
    // A Yes/No question: whether to go on asking. After a No no question is asked again.
    void ask(const std::string& text, const std::string& caption);
    bool answeredNo() const { return answeredNo_; }
    // From the message loop: shows them all, in order.
    void showAll();
    // A box is up: what arrives from the window meanwhile waits for it.
    bool showing() const { return showing_; }
    // The window closes: what is not shown yet never is.
    void close();

private:
    struct Box {
        std::string text;
        std::string caption;
        PlayerView::BoxIcon icon;
    };

    PlayerView& view_;
    std::vector<Box> boxes_;  // a few at most: a vector is smaller code than a deque
    bool showing_ = false;
    bool closed_ = false;
    bool answeredNo_ = false;
};
