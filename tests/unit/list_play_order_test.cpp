// SPDX-License-Identifier: MIT
#include "playlist/list_play_order.h"

#include <gtest/gtest.h>

namespace {

// Checks which list entry is picked after some have failed: pick tries from itself first, moves on
// by step past failed entries, and returns -1 when none is left. Going over either end is allowed
// only with wrap, so one entry stepped backwards yields itself.
TEST(ListPlayOrder, PicksTheNextEntryThatHasNotFailed) {
    struct Case {
        int count;
        std::vector<int> failed;
        int from, step;
        bool wrap;
        int expected;
    };
    const Case cases[] = {
        {3, {}, 0, 1, false, 0},      {3, {0}, 0, 1, false, 1},     {3, {1, 2}, 1, 1, false, -1},
        {3, {}, 3, 1, false, -1},     {3, {2}, 2, 1, true, 0},      {3, {0}, 0, -1, true, 2},
        {3, {0, 1, 2}, 0, 1, true, -1}, {3, {1}, 1, -1, false, 0},  {0, {}, 0, 1, true, -1},
        {1, {}, 0, -1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " from " << c.from << " step " << c.step);
        ListPlayOrder order;
        order.start(c.count);
        for (int position : c.failed) order.markFailed(position);
        EXPECT_EQ(order.pick(c.from, c.step, c.wrap), c.expected);
    }
}

TEST(ListPlayOrder, StartForgetsFailuresAndStopLeavesListMode) {
    ListPlayOrder order;
    EXPECT_FALSE(order.active());
    order.start(2);
    order.markFailed(0);
    order.markFailed(7);  // outside: ignored
    EXPECT_EQ(order.pick(0, 1, false), 1);
    // Starting again with the same count makes entry 0 available, although it was marked as failed
    // above.
    order.start(2);
    EXPECT_TRUE(order.active());
    EXPECT_EQ(order.pick(0, 1, false), 0);
    order.stop();
    EXPECT_FALSE(order.active());
    // Even with wrap nothing is picked, since stop leaves no entries to choose from.
    EXPECT_EQ(order.pick(0, 1, true), -1);
}

}  // namespace
