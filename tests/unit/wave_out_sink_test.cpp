// SPDX-License-Identifier: MIT
#include "output/wave_out_sink.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "fake_retry_clock.h"
#include "fake_wave_device.h"
#include "platform/message_box.h"
#include "platform/semaphore.h"
#include "test_support.h"

namespace {

using Events = std::vector<std::string>;

const PcmFormat kLayer3At44k = {44100, 2, 1152};  // MPEG-1
constexpr int kSamples = 1152;
constexpr uint32_t kStereoBuffer = 147456;

int16_t sampleAt(int frame, int index, int channel) {
    return int16_t((frame * kSamples + index) * 2 + channel);
}

class WaveOutSinkTest : public ::testing::Test {
protected:
    std::unique_ptr<WaveOutSink> makeSink(int channels = 2, uint32_t giveUpMs = 0) {
        PcmFormat format = kLayer3At44k;
        format.channels = channels;
        WaveOutTiming timing;
        timing.giveUpMs = giveUpMs;
        timing.clock = &clock;
        return std::make_unique<WaveOutSink>(std::make_unique<FakeWaveDevice>(record), format,
                                             &slot, timing);
    }

    static void playFrames(WaveOutSink& sink, int first, int count, int channels = 2) {
        for (int frame = first; frame < first + count; ++frame) {
            for (int i = 0; i < kSamples; ++i) {
                for (int c = 0; c < channels; ++c) sink.putSample(c, sampleAt(frame, i, c));
            }
            sink.flush(1);
        }
    }

    // The bytes the frames should sound as, then silence up to a whole number of buffers.
    static std::vector<uint8_t> soundOf(int first, int count, size_t paddedTo,
                                        int channels = 2) {
        std::vector<uint8_t> bytes;
        for (int frame = first; frame < first + count; ++frame) {
            for (int i = 0; i < kSamples; ++i) {
                for (int c = 0; c < channels; ++c) {
                    uint16_t value = uint16_t(sampleAt(frame, i, c));
                    bytes.push_back(uint8_t(value));
                    bytes.push_back(uint8_t(value >> 8));
                }
            }
        }
        if (bytes.size() < paddedTo) bytes.resize(paddedTo, 0);
        return bytes;
    }

    Events eventsSince(size_t start) const {
        return Events(record.events.begin() + long(start), record.events.end());
    }

    FakeWaveDevice::Record record;
    WaveOutputSlot slot;
    FakeRetryClock clock;
};

TEST_F(WaveOutSinkTest, BufferHoldsThirtyTwoFrames) {
    struct Case {
        PcmFormat format;
        uint32_t bytes;
    };
    const Case cases[] = {
        {{44100, 2, 1152}, 147456}, {{44100, 1, 1152}, 73728}, {{32000, 2, 384}, 49152},
        {{22050, 2, 576}, 73728},   {{22050, 1, 576}, 36864},  {{16000, 1, 384}, 24576},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WaveOutSink::bufferBytes(c.format), c.bytes)
            << c.format.channels << " x " << c.format.samplesPerFrame;
    }
}

TEST_F(WaveOutSinkTest, OpensTheDeviceForTheStreamAndFillsTheSlotWhileOpen) {
    auto sink = makeSink();
    EXPECT_EQ(record.events, Events{"open 2 44100"});
    EXPECT_TRUE(slot.holdsDevice());
    sink.reset();
    EXPECT_FALSE(slot.holdsDevice());
    EXPECT_EQ(record.events.back(), "close");
}

TEST_F(WaveOutSinkTest, PlaysEverySampleInOrderAndTheRestOfTheLastBufferAsSilence) {
    struct Case {
        int frames;
        int channels;
        Events whilePlaying;  // after open
        Events atTheEnd;
    };
    const Case cases[] = {
        {20, 2, {}, {"write 2 147456", "unprepare 2", "close"}},
        {20, 1, {}, {"write 2 73728", "unprepare 2", "close"}},
        {40, 2, {}, {"write 2 147456", "write 1 147456", "unprepare 2", "unprepare 1", "close"}},
        {64, 2, {"write 2 147456", "write 1 147456"}, {"unprepare 2", "unprepare 1", "close"}},
        {96,
         2,
         {"write 2 147456", "write 1 147456", "write 0 147456", "unprepare 2"},
         {"unprepare 1", "unprepare 0", "close"}},
        {100,
         2,
         {"write 2 147456", "write 1 147456", "write 0 147456", "unprepare 2"},
         {"write 2 147456", "unprepare 1", "unprepare 0", "unprepare 2", "close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, " + std::to_string(c.channels) +
                     " channels");
        record = {};
        auto sink = makeSink(c.channels);
        playFrames(*sink, 0, c.frames, c.channels);
        EXPECT_EQ(eventsSince(1), c.whilePlaying);
        size_t atEnd = record.events.size();
        sink.reset();
        EXPECT_EQ(eventsSince(atEnd), c.atTheEnd);
        size_t writes = 0;
        for (const std::string& event : record.events) writes += event.rfind("write", 0) == 0;
        const size_t buffer = kStereoBuffer / 2 * size_t(c.channels);
        EXPECT_EQ(record.played, soundOf(0, c.frames, writes * buffer, c.channels));
        EXPECT_EQ(record.misuses, 0);
    }
}

TEST_F(WaveOutSinkTest, DiscardFallsSilentAndPlaysAgainSixtyFourFramesLater) {
    auto sink = makeSink();
    playFrames(*sink, 0, 70);
    size_t beforeSeek = record.events.size();
    sink->discard();
    EXPECT_EQ(eventsSince(beforeSeek), (Events{"reset", "unprepare 1", "unprepare 2"}));
    playFrames(*sink, 500, 63);
    EXPECT_EQ(record.events.size(), beforeSeek + 3);
    playFrames(*sink, 563, 1);
    EXPECT_EQ(record.events.size(), beforeSeek + 5);
    sink.reset();
    std::vector<uint8_t> expected = soundOf(0, 64, 0);
    std::vector<uint8_t> afterSeek = soundOf(500, 64, 0);
    expected.insert(expected.end(), afterSeek.begin(), afterSeek.end());
    EXPECT_EQ(record.played, expected);
    EXPECT_EQ(record.misuses, 0);
}

// What is heard is what the device says it has played: the samples taken and not
// played are unheard, those still filling a buffer included; a discard starts afresh.
TEST_F(WaveOutSinkTest, TheUnheardSamplesAreThoseTheDeviceHasNotPlayed) {
    constexpr uint32_t kFrameBytes = kSamples * 4;
    record.holdsBlocks = true;
    auto sink = makeSink();
    playFrames(*sink, 0, 70);  // 64 frames on the device, 6 filling
    const std::pair<int64_t, uint64_t> cases[] = {
        {0, 70 * kSamples},
        {10 * kFrameBytes + 100, 60 * kSamples - 25},  // 25 samples into the 11th frame
        {64 * kFrameBytes, 6 * kSamples},
        {90 * kFrameBytes, 6 * kSamples},  // more than it was given: it has played all
        {FakeWaveDevice::Record::kOwnCount, 70 * kSamples},  // it holds all it was given
    };
    for (const auto& [position, unheard] : cases) {
        *record.position = position;
        EXPECT_EQ(sink->unheardSamples(), unheard);
    }
    sink->discard();
    EXPECT_EQ(sink->unheardSamples(), 0u);
    playFrames(*sink, 500, 10);
    EXPECT_EQ(sink->unheardSamples(), 10u * kSamples);
    sink->setStopping();
}

TEST_F(WaveOutSinkTest, StoppingCutsOffQueuedSoundWithoutPlayingMore) {
    auto sink = makeSink();
    slot.pause();  // keeps the two buffers queued
    playFrames(*sink, 0, 70);
    sink->setStopping();
    size_t beforeStop = record.events.size();
    sink.reset();
    EXPECT_EQ(eventsSince(beforeStop), (Events{"reset", "unprepare 2", "unprepare 1", "close"}));
    EXPECT_TRUE(record.played.empty());
    EXPECT_EQ(record.misuses, 0);
}

// The device stays paused far longer than the give-up time: the decoder must wait on
// instead of refilling a buffer the device still holds, and must not give up.
TEST_F(WaveOutSinkTest, APauseLongerThanTheWaitNeverReusesAQueuedBuffer) {
    auto sink = makeSink(2, 10);
    slot.pause();
    std::atomic<int> framesDone{0};
    std::thread decoder([&] {
        for (int frame = 0; frame < 160; ++frame) {
            playFrames(*sink, frame, 1);
            ++framesDone;
        }
    });
    for (int i = 0; i < 1000 && framesDone.load() < 95; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(framesDone.load(), 95);  // waiting in the flush of frame 96
    slot.restart();
    decoder.join();
    EXPECT_FALSE(sink->failed());
    sink.reset();
    EXPECT_EQ(record.played, soundOf(0, 160, 0));
    EXPECT_EQ(record.misuses, 0);
}

TEST_F(WaveOutSinkTest, LargerFramesOfALaterLayerNeverRunPastTheBuffer) {
    auto sink = std::make_unique<WaveOutSink>(std::make_unique<FakeWaveDevice>(record),
                                              PcmFormat{44100, 1, 384}, &slot);
    playFrames(*sink, 0, 40, 1);  // 1152 samples into frames sized for 384
    sink.reset();
    const size_t buffer = 24576;
    ASSERT_EQ(record.played.size(), 2 * buffer);
    std::vector<uint8_t> firstFrames = soundOf(0, 11, 0, 1);
    EXPECT_TRUE(std::equal(record.played.begin(), record.played.begin() + 2 * kSamples * 10,
                           firstFrames.begin()));
}

TEST_F(WaveOutSinkTest, ADeviceThatDoesNotOpenSaysSoAndPlaysNothing) {
    record.openFails = true;
    auto sink = makeSink();
    EXPECT_FALSE(sink->opened());
    EXPECT_TRUE(sink->failed());
    EXPECT_FALSE(slot.holdsDevice());
    playFrames(*sink, 0, 70);
    EXPECT_TRUE(sink->playOut(0));
    sink.reset();
    EXPECT_EQ(record.events, Events{"open 2 44100"});
    EXPECT_TRUE(record.played.empty());
}

// The device goes away with two buffers queued and refuses the third. Sought again
// every retry, it comes back after a while, or does not within the grace period (10 s,
// 30 s after a resume from sleep).
TEST_F(WaveOutSinkTest, AVanishedDeviceIsReopenedAndPlaysOnFromWhereItWas) {
    struct Case {
        const char* name;
        uint32_t backAfterMs;
        bool resumed;
        bool playsOn;
    } const cases[] = {
        {"switched", 250, false, true},
        {"unplugged for 5 s", 5000, false, true},
        {"unplugged for 12 s", 12000, false, false},
        {"back 25 s after a resume", 25000, true, true},
        {"away 40 s after a resume", 40000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record = {};
        clock = FakeRetryClock();
        auto sink = makeSink();
        slot.pause();  // keeps the first two buffers queued
        playFrames(*sink, 0, 70);
        record.gone = true;
        if (c.resumed) slot.powerResumed();
        slot.restart();
        clock.onSleep = [this, &c] {
            if (clock.now >= c.backAfterMs) record.gone = false;
        };
        playFrames(*sink, 70, 90);  // the third buffer is refused at frame 96
        EXPECT_EQ(sink->failed(), !c.playsOn);
        EXPECT_EQ(slot.holdsDevice(), c.playsOn);
        sink.reset();
        EXPECT_EQ(record.misuses, 0);
        if (c.playsOn) {
            EXPECT_GE(clock.now, c.backAfterMs);
            EXPECT_EQ(record.played, soundOf(0, 160, 5 * kStereoBuffer));
        } else {
            const uint32_t grace = c.resumed ? 30000 : 10000;
            EXPECT_GE(clock.now, grace);
            EXPECT_LE(clock.now, grace + 2 * WaveOutSink::kReopenRetryMs);
            EXPECT_TRUE(record.played.empty());
        }
    }
}

// A device that takes buffers and never plays them is replaced after the give-up time.
TEST_F(WaveOutSinkTest, ADeviceThatStopsPlayingIsReplaced) {
    record.holdsBlocks = true;
    auto sink = makeSink(2, 50);
    record.holdsBlocks = false;  // the next device plays
    playFrames(*sink, 0, 100);
    EXPECT_FALSE(sink->failed());
    sink.reset();
    EXPECT_EQ(std::count(record.events.begin(), record.events.end(), "open 2 44100"), 2);
    EXPECT_EQ(record.played, soundOf(0, 100, 4 * kStereoBuffer));
    EXPECT_EQ(record.misuses, 0);
}

// While the device is away the window pauses: the new device starts paused. Then the
// window stops the play: the retries end at once.
TEST_F(WaveOutSinkTest, PauseAndStopReachASinkBetweenDevices) {
    auto sink = makeSink();
    slot.pause();
    playFrames(*sink, 0, 70);
    record.gone = true;
    slot.restart();
    clock.onSleep = [this] {
        if (clock.now == 1000) slot.pause();
        if (clock.now == 2000) record.gone = false;
    };
    EXPECT_FALSE(sink->playOut(50));  // the last buffer is refused
    EXPECT_TRUE(slot.holdsDevice());
    EXPECT_TRUE(record.played.empty());
    slot.restart();
    EXPECT_TRUE(sink->playOut(platform::kWaitForever));
    EXPECT_EQ(record.played, soundOf(0, 70, 3 * kStereoBuffer));

    record.gone = true;
    clock.onSleep = [this] {
        if (clock.now >= 4000) slot.reset();  // the window's stop
    };
    sink->discard();
    playFrames(*sink, 0, 64);  // both buffers are refused
    EXPECT_TRUE(sink->failed());
    EXPECT_LE(clock.now, 4000 + WaveOutSink::kReopenRetryMs);
    sink->setStopping();
    sink.reset();
    EXPECT_EQ(record.misuses, 0);
}

// The volume is the device's own: a change reaches the open device at once and
// touches nothing queued, a level asked for before the device opens is its first, and
// a level it has already is not given again.
TEST_F(WaveOutSinkTest, TheVolumeReachesTheOpenDeviceAtOnceWithoutTouchingTheQueue) {
    slot.setVolume(0x8000);
    auto sink = makeSink();
    playFrames(*sink, 0, 40);
    size_t before = record.events.size();
    slot.setVolume(0x4000);
    slot.setVolume(0x4000);
    EXPECT_EQ(eventsSince(before), Events{});
    EXPECT_EQ(record.volumes, (std::vector<uint16_t>{0x8000, 0x4000}));
    sink->setStopping();
}

// A device command that hangs on the sink's thread keeps the lock: the window's
// restart then returns without waiting for it, and the sink carries the restart out
// once the device answers again.
TEST(WaveOutputSlotTest, WhatTheWindowCannotDoNowTheSinkDoesLater) {
    struct HangingOutput : WaveOutput {
        void pause() override {
            calls.push_back("pause");
            hanging = true;
            answer.wait(platform::kWaitForever);
        }
        void restart() override { calls.push_back("restart"); }
        void reset() override { calls.push_back("reset"); }
        bool close() override { return true; }
        void setVolume(uint16_t) override {}
        std::vector<std::string> calls;
        std::atomic<bool> hanging{false};
        platform::Semaphore answer{0, 1};
    } device;
    WaveOutputSlot slot;
    slot.begin(nullptr);
    slot.pause();  // no device yet: the next one starts paused
    std::thread sink([&] { slot.put(&device); });
    while (!device.hanging) std::this_thread::yield();
    slot.restart();
    slot.reset();
    device.answer.release();
    sink.join();
    EXPECT_EQ(device.calls, (std::vector<std::string>{"pause"}));
    slot.catchUp();
    EXPECT_EQ(device.calls, (std::vector<std::string>{"pause", "reset", "restart"}));
}

}  // namespace

namespace {

// A join marked in the stream is told of, in order, once the buffer that holds it
// starts to play, with the time until it is heard (to within the frame it ends).
TEST_F(WaveOutSinkTest, AJoinIsToldOfWhenTheBufferHoldingItStartsToPlay) {
    auto sink = makeSink();
    std::vector<std::pair<uint32_t, size_t>> heard;  // delay, buffers played by then
    auto note = [&](uint32_t delayMs) {
        heard.push_back({delayMs, size_t(std::count_if(record.events.begin(), record.events.end(),
                                                       [](const std::string& event) {
                                                           return event.rfind("unprepare", 0) == 0;
                                                       }))});
    };
    playFrames(*sink, 0, 40);
    slot.markJoin(note);
    playFrames(*sink, 40, 10);
    slot.markJoin(note);
    playFrames(*sink, 50, 70);
    sink.reset();
    // The joins end frames 40 and 50 (188928 and 235008 bytes in), both in the second
    // buffer, which starts once the first (147456 bytes) has played.
    using Heard = std::vector<std::pair<uint32_t, size_t>>;
    EXPECT_EQ(heard, (Heard{{235, 1}, {496, 1}}));
}

}  // namespace
