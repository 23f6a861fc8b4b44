// SPDX-License-Identifier: MIT
#include "playlist/list_play_order.h"

void ListPlayOrder::start(int count) {
    // A new vector: assign would bring in the insertion code of vector<bool>.
    failed_ = std::vector<bool>(count > 0 ? size_t(count) : 0, false);
    active_ = true;
}

void ListPlayOrder::markFailed(int position) {
    if (position >= 0 && position < int(failed_.size())) failed_[size_t(position)] = true;
}

int ListPlayOrder::pick(int position, int step, bool wrap) const {
    int count = int(failed_.size());
    for (int tried = 0; tried < count; ++tried, position += step) {
        // The remainder of a negative number is negative in C++, so count is added: -1 of 5
        // becomes 4.
        if (wrap) position = (position % count + count) % count;
        if (position < 0 || position >= count) return -1;
        if (!failed_[size_t(position)]) return position;
    }
    return -1;
}
