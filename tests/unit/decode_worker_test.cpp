// SPDX-License-Identifier: MIT
#include "player/decode_worker.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/semaphore.h"
#include "player/message_queue.h"
#include "player/player_messages.h"
#include "test_support.h"

namespace {

constexpr uint32_t kGenerousMs = 20000;
constexpr uint32_t kRun = 7;

// A sink whose first flush waits until the test lets it go: a worker stuck in its device.
struct Gate {
    platform::Semaphore entered{0, 1};
    platform::Semaphore release{0, 1};
    std::atomic<int> flushes{0};
    std::atomic<bool> destroyed{false};
};

class GatedSink : public SampleSink {
public:
    explicit GatedSink(std::shared_ptr<Gate> held) : held_(std::move(held)) {}
    ~GatedSink() override { held_->destroyed = true; }
    void putSample(int, int16_t) override {}
    void flush(int) override {
        if (held_->flushes++ == 0) {
            held_->entered.release();
            held_->release.wait(platform::kWaitForever);
        }
    }
    void discard() override {}
    void setStopping() override {}

private:
    std::shared_ptr<Gate> held_;
};

std::shared_ptr<Gate> currentGate;
SampleSink* makeGatedSink(const PcmFormat&, DecoderControl&) {
    return new GatedSink(currentGate);
}

struct WorkerRun {
    WorkerRun() {
        currentGate = std::make_shared<Gate>();
        DecodeWorker::Options options;
        options.sinkFactory = makeGatedSink;
        worker = std::make_unique<DecodeWorker>(queue, kRun, options);
    }
    // The next message of the worker, which must carry its run.
    PostedMessage next() {
        PostedMessage message{};
        EXPECT_TRUE(queue->take(message, kGenerousMs)) << "the worker said nothing";
        EXPECT_EQ(message.lParam, intptr_t(kRun));
        return message;
    }

    std::shared_ptr<MessageQueue> queue = std::make_shared<MessageQueue>();
    std::unique_ptr<DecodeWorker> worker;
};

TEST(DecodeWorker, OpensOnItsThreadAndSaysWhy) {
    struct Case {
        std::string name;
        uintptr_t opened;
        const char* caption;
    } const cases[] = {{fixturePath("tagged/lame-cbr.mp3"), 1, ""},
                       {fixturePath("tagged/no-such-file.mp3"), 0, "Could not open file"}};
    for (const Case& c : cases) {
        WorkerRun run;
        run.worker->open(c.name);
        PostedMessage opened = run.next();
        EXPECT_EQ(opened.message, WM_PLAYER_OPENED);
        EXPECT_EQ(opened.wParam, c.opened) << c.name;
        EXPECT_EQ(run.worker->error().caption, c.caption);
        EXPECT_EQ(run.worker->length() > 100, c.opened == 1);
    }
}

// A worker let go while its thread is stuck in the device returns at once; the thread
// ends later on what it shares with nobody else by then.
TEST(DecodeWorker, AWorkerStuckInItsDeviceIsLetGoAndEndsAlone) {
    WorkerRun run;
    std::shared_ptr<Gate> held = currentGate;
    run.worker->open(fixturePath("tagged/lame-cbr.mp3"));
    ASSERT_EQ(run.next().wParam, 1u);
    run.worker->play();
    ASSERT_TRUE(held->entered.wait(kGenerousMs));
    run.worker->seek(50, 1);
    run.worker.reset();
    EXPECT_FALSE(held->destroyed);
    // The exit sees it still running (and ends the process once its wait is over).
    EXPECT_FALSE(platform::threadsEndWithin(0));
    held->release.release();
    // The thread sees the stop at its next look and ends without a seek or a finish; it
    // counts as running until what it held is gone.
    EXPECT_TRUE(platform::threadsEndWithin(kGenerousMs));
    EXPECT_TRUE(held->destroyed);
    PostedMessage message{};
    while (run.queue->take(message, 0)) EXPECT_EQ(message.message, WM_PLAYER_POSITION);
}

// A loaded file that does not play holds no handle (its USB stick can be ejected, the
// file renamed): the open lets go, play opens it again, the worker's end closes it.
TEST(DecodeWorker, HoldsTheFileOnlyWhileItPlays) {
    const std::string name = fixturePath("tagged/lame-cbr.mp3");
    WorkerRun run;
    std::shared_ptr<Gate> held = currentGate;
    run.worker->open(name);
    ASSERT_EQ(run.next().wParam, 1u);
    EXPECT_EQ(openHandlesOn(name), 0);
    EXPECT_FALSE(run.worker->properties(run.worker->length()).empty());
    EXPECT_EQ(openHandlesOn(name), 0);
    run.worker->play();
    ASSERT_TRUE(held->entered.wait(kGenerousMs));
    EXPECT_EQ(openHandlesOn(name), 1);
    held->release.release();
    PostedMessage message{};
    do message = run.next();
    while (message.message == WM_PLAYER_POSITION);
    EXPECT_EQ(message.message, WM_PLAYER_FINISHED);
    run.worker.reset();
    for (int i = 0; i < 2000 && openHandlesOn(name) > 0; ++i) platform::sleepMs(10);
    EXPECT_EQ(openHandlesOn(name), 0);
}

TEST(DecodeWorker, PausedItWaitsAndResumedItPlaysToTheEnd) {
    WorkerRun run;
    std::shared_ptr<Gate> held = currentGate;
    run.worker->open(fixturePath("tagged/lame-cbr.mp3"));
    ASSERT_EQ(run.next().wParam, 1u);
    run.worker->play();
    ASSERT_TRUE(held->entered.wait(kGenerousMs));
    run.worker->pause();
    held->release.release();
    run.worker->resume();
    PostedMessage message{};
    do message = run.next();
    while (message.message == WM_PLAYER_POSITION);
    EXPECT_EQ(message.message, WM_PLAYER_FINISHED);
    EXPECT_EQ(message.wParam, kFinishedAtEnd);
}

}  // namespace
