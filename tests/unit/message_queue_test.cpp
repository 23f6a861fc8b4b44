// SPDX-License-Identifier: MIT
#include "player/message_queue.h"

#include "platform/thread.h"
#include "test_support.h"

namespace {

// Runs a message queue between two threads and then on one. The poster thread fills it while the
// test thread takes, so order and contents must survive the crossing, and a take with nothing
// queued must return false.
constexpr int kMessages = 1000;

int postMany(void* queue) {
    // The three fields differ for the same i: message 3 carries 3, 6 and -3, so swapped fields or
    // a lost message fail the comparison.
    for (int i = 0; i < kMessages; ++i)
        static_cast<MessageQueue*>(queue)->post(uint32_t(i), uintptr_t(i) * 2, -i);
    return 0;
}

TEST(MessageQueue, TakesWhatAnotherThreadPostedInOrder) {
    MessageQueue queue;
    platform::Thread poster;
    ASSERT_TRUE(poster.start(postMany, &queue));
    for (int i = 0; i < kMessages; ++i) {
        PostedMessage message{};
        ASSERT_TRUE(queue.take(message, platform::kWaitForever));
        EXPECT_EQ(message.message, uint32_t(i));
        EXPECT_EQ(message.wParam, uintptr_t(i) * 2);
        EXPECT_EQ(message.lParam, -i);
    }
    EXPECT_TRUE(poster.waitFor(platform::kWaitForever));
}

TEST(MessageQueue, TakeOnAnEmptyQueueTimesOut) {
    MessageQueue queue;
    PostedMessage message{};
    EXPECT_FALSE(queue.take(message, 0));
    EXPECT_FALSE(queue.take(message, 20));
    queue.post(7, 0, 0);
    EXPECT_TRUE(queue.take(message, 0));
    EXPECT_FALSE(queue.take(message, 0));
}

}  // namespace
