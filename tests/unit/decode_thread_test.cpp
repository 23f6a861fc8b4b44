// SPDX-License-Identifier: MIT
#include "player/decode_thread.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "allocation_counter.h"
#include "fake_retry_clock.h"
#include "fake_wave_device.h"
#include "frame_builder.h"
#include "layer12_decoding.h"
#include "output/wave_file_sink.h"
#include "output/wave_out_sink.h"
#include "platform/message_box.h"
#include "platform/thread.h"
#include "player/decoder_control.h"
#include "player/message_queue.h"
#include "player/player_messages.h"
#include "shell/player_state.h"
#include "repeating_file.h"
#include "test_support.h"

namespace {

// The run the shell gave the play: every message carries it.
constexpr uint32_t kRun = 1;

// What the fake wave sink was handed: one interleaved block per flush.
struct Recording {
    // Set by the sink's constructor, so 0 means that no sink was made.
    int channels = 0;
    std::vector<std::vector<int16_t>> frames;
    int discards = 0;
    bool stopping = false;
    bool destroyed = false;

    // Joins the blocks, for tests that compare the sound and not how it was cut into flushes.
    std::vector<int16_t> samples() const {
        std::vector<int16_t> all;
        for (const auto& frame : frames) all.insert(all.end(), frame.begin(), frame.end());
        return all;
    }
};

// Keeps its notes in a Recording owned by the test's control block. That outlives the sink, so
// even the destructor can leave its mark for the test to read after the thread has ended.
class RecordingSink : public SampleSink {
public:
    RecordingSink(Recording& recording, int channels) : recording_(recording) {
        recording_.channels = channels;
    }
    ~RecordingSink() override { recording_.destroyed = true; }
    void putSample(int channel, int16_t sample) override { pending_[channel].push_back(sample); }
    // Interleaves what putSample collected since the last flush. Channel 0 sets the length and a
    // shorter channel 1 is filled up with zeros: {1, 2} and {3} become 1, 3, 2, 0. With one
    // channel, a sample put to channel 1 fails the test.
    void flush(int) override {
        std::vector<int16_t> block;
        for (size_t i = 0; i < pending_[0].size(); ++i) {
            block.push_back(pending_[0][i]);
            if (recording_.channels == 2) block.push_back(i < pending_[1].size() ? pending_[1][i] : 0);
        }
        EXPECT_TRUE(recording_.channels == 2 || pending_[1].empty());
        recording_.frames.push_back(block);
        pending_[0].clear();
        pending_[1].clear();
    }
    // Counts the call but leaves the pending samples alone, so samples put before a seek and not
    // yet flushed would show up in the next block.
    void discard() override { ++recording_.discards; }
    void setStopping() override { recording_.stopping = true; }

private:
    Recording& recording_;
    std::vector<int16_t> pending_[2];
};

// The queue the thread posts to; hook runs on the decode thread as each message is
// posted.
class HookedQueue : public MessageQueue {
public:
    std::function<void(uint32_t message, uintptr_t wParam)> hook;
    // The message is queued before the hook runs, so what the hook changes takes effect after this
    // message. An empty std::function would throw when called, hence the test. Tests set the hook
    // before the thread starts, as nothing guards it.
    void post(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        MessageQueue::post(message, wParam, lParam);
        if (hook) hook(message, wParam);
    }
};

// Gives the sink factory, which is handed just the control block, a way to the recording.
struct TestControl : DecoderControl {
    Recording recording;
};

// A WAV file of the name set last, as the command line's -w makes it.
std::string& waveFileName() {
    static std::string name;
    return name;
}
SampleSink* makeWaveFileSink(const PcmFormat& format, DecoderControl&) {
    return new WaveFileSink(format, platform::createOutputFile(waveFileName().c_str()));
}

// The cast holds for a TestControl alone, so this factory must not be set on another kind of
// control block. The sink is made with new and passes to the caller.
SampleSink* makeRecordingSink(const PcmFormat& format, DecoderControl& control) {
    return new RecordingSink(static_cast<TestControl&>(control).recording, format.channels);
}

// One run of the thread over a file in memory, with its messages.
struct ThreadRun {
    explicit ThreadRun(std::vector<uint8_t> bytes, bool measure = true)
        : ThreadRun(std::make_unique<platform::MemoryFile>(std::move(bytes)), measure) {}
    explicit ThreadRun(std::unique_ptr<platform::InputFile> file, bool measure = true)
        : opened(std::move(file), measure) {
        control.stream = &opened.stream;
        control.header = &opened.header;
        control.window = &queue;
        control.waveSinkFactory = makeRecordingSink;
        control.runId = kRun;
    }
    void go() {
        ASSERT_TRUE(opened.opened);
        platform::Thread thread;
        ASSERT_TRUE(thread.start(DecodeThreadProc, &control));
        ASSERT_TRUE(thread.waitFor(platform::kWaitForever));
        exitCode = thread.exitCode();
        PostedMessage message{};
        while (queue.take(message, 0)) {
            messages.push_back({message.message, message.wParam});
            EXPECT_EQ(message.lParam, intptr_t(control.runId.load()));
        }
    }

    OpenedStream opened;
    HookedQueue queue;
    TestControl control;
    int exitCode = -1;
    std::vector<std::pair<uint32_t, uintptr_t>> messages;
};

using Messages = std::vector<std::pair<uint32_t, uintptr_t>>;
std::pair<uint32_t, uintptr_t> position(uintptr_t frame) { return {WM_PLAYER_POSITION, frame}; }
const std::pair<uint32_t, uintptr_t> kSeekDone = {WM_PLAYER_SEEKDONE, 1};  // the first seek
const std::pair<uint32_t, uintptr_t> kFinished = {WM_PLAYER_FINISHED, 0};

std::vector<uint8_t> framesOf(const FrameShape& shape, int count) {
    BitWriter writer;
    appendFrames(writer, shape, count);
    return writer.bytes();
}

// 101 frames are numbered 0 to 100. The multiples of 16 end at 96, so the report of frame 100 can
// come from the rule for the last frame alone.
TEST(DecodeThread, ReportsEverySixteenthFrameAndTheEnd) {
    ThreadRun run(framesOf(kLayer2Stereo, 101));
    run.go();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messages, (Messages{position(0), position(16), position(32), position(48),
                                      position(64), position(80), position(96), position(100),
                                      kFinished}));
    EXPECT_TRUE(run.control.finished);
    EXPECT_EQ(run.control.recording.frames.size(), 101u);
    // 1152 samples for each of two channels.
    EXPECT_EQ(run.control.recording.frames[0].size(), 2304u);
    EXPECT_FALSE(run.control.recording.stopping);
    EXPECT_TRUE(run.control.recording.destroyed);
}

TEST(DecodeThread, StopInMidStreamPostsNothingMore) {
    ThreadRun run(framesOf(kLayer2Stereo, 101));
    run.queue.hook = [&run](uint32_t message, uintptr_t frame) {
        // The hook runs on the decode thread with the mutex held, so it may write the field
        // directly. The thread finds the request before its next frame: frames 0 to 16 make the 17
        // blocks counted below, and neither a further position nor a finished message follows.
        if (message == WM_PLAYER_POSITION && frame == 16) run.control.stopAsked = true;
    };
    run.go();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messages, (Messages{position(0), position(16)}));
    EXPECT_FALSE(run.control.finished);
    EXPECT_TRUE(run.control.recording.stopping);
    EXPECT_TRUE(run.control.recording.destroyed);
    EXPECT_EQ(run.control.recording.frames.size(), 17u);
}

TEST(DecodeThread, StopStillCompletesTheWaveFile) {
    std::string name = ::testing::TempDir() + "tarvoly_stopped.wav";
    ThreadRun run(framesOf(kLayer2Stereo, 101));
    waveFileName() = name;
    run.control.waveSinkFactory = makeWaveFileSink;
    run.queue.hook = [&run](uint32_t message, uintptr_t frame) {
        if (message == WM_PLAYER_POSITION && frame == 32) run.control.stopAsked = true;
    };
    run.go();
    std::vector<uint8_t> wav = readWholeFile(name);
    std::remove(name.c_str());
    const uint32_t data = 33 * 4608;
    ASSERT_EQ(wav.size(), 46 + data);
    EXPECT_EQ(wav[42] | wav[43] << 8 | wav[44] << 16 | uint32_t(wav[45]) << 24, data);
    EXPECT_EQ(wav[4] | wav[5] << 8 | wav[6] << 16 | uint32_t(wav[7]) << 24, 38 + data);
}

TEST(DecodeThread, OnlyTheLastOfTwoSeekRequestsIsCarriedOut) {
    ThreadRun run(framesOf(kLayer2Stereo, 101));
    run.queue.hook = [&run](uint32_t message, uintptr_t frame) {
        // The count of discards keeps the hook from asking again once a seek has been carried out.
        if (message != WM_PLAYER_POSITION || frame != 16 || run.control.recording.discards) return;
        run.control.seekAsked = DecoderControl::seekRequestOf(1, 5);
        // Overwrites request 1 before the thread can look at it, since the hook holds the thread
        // up. Frame 5 is therefore not visited and the one done message names request 2.
        run.control.seekAsked = DecoderControl::seekRequestOf(2, 40);
    };
    run.go();
    // Frame 17, read before the seek, is not decoded after it.
    EXPECT_EQ(run.messages, (Messages{position(0), position(16), {WM_PLAYER_SEEKDONE, 2}, position(40),
                                      position(48), position(64), position(80), position(96),
                                      position(100), kFinished}));
    EXPECT_EQ(run.control.recording.discards, 1);
    // Frames 0 to 16 before the seek, then 40 to 100, which are 61.
    EXPECT_EQ(run.control.recording.frames.size(), 17u + 61);
}

// The shell ends its wait for a seek only on the done of its latest request.
TEST(DecodeThread, EachSeekDoneNamesTheRequestItCarriedOut) {
    ThreadRun run(framesOf(kLayer2Stereo, 101));
    auto request = [&run](int32_t target, uint32_t number) {
        run.control.seekAsked = DecoderControl::seekRequestOf(number, target);
    };
    run.queue.hook = [&](uint32_t message, uintptr_t value) {
        // Request 8 is made while the done message of request 7 is being posted. The done of 7
        // still goes out with the position it reached, and then the thread seeks again. Frame 80
        // is reported twice: once as the place the seek reached, once as a multiple of 16. Frame
        // 40 is no such multiple and comes once.
        if (message == WM_PLAYER_POSITION && value == 16 && !run.control.recording.discards)
            request(40, 7);
        if (message == WM_PLAYER_SEEKDONE && value == 7) request(80, 8);
    };
    run.go();
    EXPECT_EQ(run.messages,
              (Messages{position(0), position(16), {WM_PLAYER_SEEKDONE, 7}, position(40),
                        {WM_PLAYER_SEEKDONE, 8}, position(80), position(80), position(96),
                        position(100), kFinished}));
}

TEST(DecodeThread, PlaysAFilePast4GiBToItsEnd) {
    // 48 kHz Layer II frames of 576 bytes; the seek lands 10 frames before the 4 GiB mark.
    const int target = int((uint64_t(1) << 32) / 576) - 10;
    // 4294967296 / 576 is 7456540, so the target is 7456530 and the file holds 7456570 frames. The
    // mark falls inside frame 7456540, and an offset kept in 32 bits would wrap there, in the
    // middle of what is played.
    const int frames = target + 40;
    ThreadRun run(bufferedRepeatingFile(framesOf(kLayer2Stereo, 1), uint64_t(frames) * 576));
    // Asked before the thread starts, so the seek comes before any decoding and its done is the
    // first message.
    run.control.seekAsked = DecoderControl::seekRequestOf(1, target);
    run.go();
    EXPECT_EQ(run.exitCode, 0);
    // Guards the indexes below, above all size() - 2, which would wrap on a shorter list.
    ASSERT_GE(run.messages.size(), 3u);
    EXPECT_EQ(run.messages[0], kSeekDone);
    EXPECT_EQ(run.messages[1], position(uintptr_t(target)));
    EXPECT_EQ(run.messages[run.messages.size() - 2], position(uintptr_t(frames - 1)));
    EXPECT_EQ(run.messages.back(), kFinished);
    // The 40 sought, not the first frame read when the file was opened.
    EXPECT_EQ(run.control.recording.frames.size(), 40u);
}

TEST(DecodeThread, ReportsPastTheEstimatedLengthGrowIt) {
    // A large first frame, then small ones: the estimate from the first is a third too
    // low (a stream not measured when opened).
    const FrameShape small = {2, 4, 1, 0, 192};  // 64 kbit/s at 48 kHz
    std::vector<uint8_t> bytes = framesOf(kLayer2Stereo, 1);
    std::vector<uint8_t> rest = framesOf(small, 200);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    // Without measuring, the length rests on the first frame: 576 + 200 * 192 = 38976 bytes, which
    // at 576 bytes a frame look like about 67 frames where there are 201.
    ThreadRun run(bytes, false);
    PlayerState state;
    state.opened(run.opened.header.positionRange(run.opened.stream));
    ASSERT_LT(state.length, 100u);
    state.playing = true;
    run.go();
    for (const auto& [message, frame] : run.messages) {
        if (message != WM_PLAYER_POSITION) continue;
        // The length grows before the bar is asked, for each report in the order it was posted. A
        // frame beyond the old length must then lie within the new one.
        state.growLength(frame);
        EXPECT_TRUE(state.positionMovesBar(frame)) << frame;
    }
    // The number of the last of the 201 frames, counted from 0.
    EXPECT_EQ(state.length, 200u);
}

TEST(DecodeThread, FailedSeekEndsTheStreamAsItsEndDoes) {
    const FrameShape layer2At44k = {2, 10, 0, 0, 626};
    ThreadRun run(framesOf(layer2At44k, 20));
    // The file has 20 frames, so frame 500 cannot be reached. No done message answers the request:
    // the thread posts a position and the ordinary end, and it marks the stream finished without
    // telling the sink to stop.
    run.control.seekAsked = DecoderControl::seekRequestOf(1, 500);
    run.go();
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.messages.size(), 2u);
    // Just the kind is checked; which frame the report names is left open.
    EXPECT_EQ(run.messages[0].first, WM_PLAYER_POSITION);
    EXPECT_EQ(run.messages[1], kFinished);
    EXPECT_TRUE(run.control.finished);
    EXPECT_TRUE(run.control.recording.destroyed);
    EXPECT_FALSE(run.control.recording.stopping);
}

TEST(DecodeThread, WithoutASinkEndsAtOnceAndPostsNothing) {
    ThreadRun run(framesOf(kLayer2Stereo, 3));
    run.control.waveSinkFactory = nullptr;
    run.go();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_FALSE(run.control.finished);
}

struct ChannelCase {
    const char* name;
    FrameShape frame;
    int channelSelect;
    // The channel count the sink must be made with, for this stream and selection.
    int sinkChannels;
};

TEST(DecodeThread, SinkChannelsFollowTheStreamAndTheSelection) {
    // Selection 0 keeps the stream's own channels, 1 and 2 pick one of two, and 3 mixes them into
    // one. A stream with a single channel gives one whatever is asked.
    const ChannelCase cases[] = {
        {"stereo", kLayer2Stereo, 0, 2},
        {"left", kLayer2Stereo, 1, 1},
        {"right", kLayer2Stereo, 2, 1},
        {"mixed", kLayer2Stereo, 3, 1},
        {"single channel", kLayer1Mono, 0, 1},
        {"single channel, right asked", kLayer1Mono, 2, 1},
    };
    for (const ChannelCase& c : cases) {
        ThreadRun run(framesOf(c.frame, 2));
        run.control.channelSelect = c.channelSelect;
        run.go();
        EXPECT_EQ(run.control.recording.channels, c.sinkChannels) << c.name;
        ASSERT_EQ(run.control.recording.frames.size(), 2u) << c.name;
    }
}

TEST(DecodeThread, FramesLongerThanTheFirstAreDropped) {
    struct Case {
        const char* name;
        std::vector<std::pair<FrameShape, int>> runs;
        std::vector<size_t> blockSizes;  // samples per flush, both channels
    } const cases[] = {
        {"Layer I, then II", {{kLayer1Stereo, 2}, {kLayer2Stereo, 3}, {kLayer1Stereo, 1}},
         {768, 768, 768}},
        {"Layer II, then I", {{kLayer2Stereo, 1}, {kLayer1Stereo, 2}}, {2304, 768, 768}},
    };
    for (const auto& c : cases) {
        BitWriter writer;
        for (const auto& [shape, count] : c.runs) appendFrames(writer, shape, count);
        ThreadRun run(writer.bytes());
        run.go();
        std::vector<size_t> sizes;
        for (const auto& frame : run.control.recording.frames) sizes.push_back(frame.size());
        EXPECT_EQ(sizes, c.blockSizes) << c.name;
        EXPECT_EQ(run.exitCode, 0) << c.name;
    }
}

TEST(DecodeThread, RandomBytesDecodeOrEndCleanly) {
    // Answers a message box at once with 1; a real box would wait for a user and hold up the test.
    // The handler is global, so it is taken away again at the end.
    platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return 1; });
    std::mt19937 random(1234);
    auto randomByte = [&random] { return uint8_t(random()); };
    for (int file = 0; file < 40; ++file) {
        std::vector<uint8_t> bytes;
        if (file % 2) {
            // Random bytes, with plenty of sync patterns so that many headers are found.
            bytes.resize(20000);
            // About a quarter of the bytes become 0xFF, the first byte of a frame's sync pattern.
            for (uint8_t& byte : bytes) byte = random() % 4 == 0 ? 0xFF : randomByte();
        } else {
            // Good Layer I and II headers over random bodies.
            BitWriter writer;
            appendFrames(writer, file % 4 ? kLayer1Stereo : kLayer2Stereo, 30);
            bytes = writer.bytes();
            // Has to match the shape chosen above, since the loop keeps the first four bytes of
            // each frame, its header, and overwrites the rest.
            const size_t frameBytes = file % 4 ? 384 : 576;
            for (size_t i = 0; i < bytes.size(); ++i)
                if (i % frameBytes >= 4) bytes[i] = randomByte();
        }
        ThreadRun run(bytes);
        // Random bytes may hold no frame the stream can be opened at; there is nothing to play
        // then.
        if (!run.opened.opened) continue;
        run.go();
        // Either exit code will do, but the thread must return and must have marked the stream
        // finished.
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << file;
        EXPECT_TRUE(run.control.finished) << file;
    }
    platform::setMessageBoxHandler(nullptr);
}

// ---- The end of the stream, through the wave sink and a fake device ----

constexpr uint32_t kGenerousMs = 10000;

// A device that fails is sought again once, on a clock whose waits pass at once.
struct DeviceControl : DecoderControl {
    DeviceControl() {
        waveOutSlot = &slot;  // as the worker has it: the sink's slot is the thread's
        timing.giveUpMs = 60000;
        timing.graceMs = 0;
        timing.clock = &clock;
    }
    FakeWaveDevice::Record device;
    WaveOutputSlot slot;
    FakeRetryClock clock;
    WaveOutTiming timing;
};

// Needs a DeviceControl, as the cast is not checked. The fake device writes its events into the
// control block's record, which is still there when the sink and its device are gone.
SampleSink* makeFakeWaveSink(const PcmFormat& format, DecoderControl& control) {
    auto& owner = static_cast<DeviceControl&>(control);
    return new WaveOutSink(std::make_unique<FakeWaveDevice>(owner.device), format, &owner.slot,
                           owner.timing);
}

// 32 frames of Layer II stereo.
constexpr size_t kBufferBytes = 147456;

// Looks for the exact text of an event anywhere in the record, without regard to its order.
bool deviceWas(const FakeWaveDevice::Record& device, const std::string& event) {
    return std::find(device.events.begin(), device.events.end(), event) != device.events.end();
}

// The thread plays a file in memory into the fake device; the test works the control
// block as the window does and reads the messages as it would.
class DevicePlay : public ::testing::Test {
protected:
    // 80 frames: two buffers queued at frame 64, the third partly filled at the end.
    static constexpr int kFrames = 80;
    static constexpr uintptr_t kLastFrame = kFrames - 1;

    void start() {
        control.stream = &opened.stream;
        control.header = &opened.header;
        control.window = &queue;
        control.waveSinkFactory = makeFakeWaveSink;
        control.runId = kRun;
        ASSERT_TRUE(thread.start(DecodeThreadProc, &control));
    }
    // Takes the messages up to the first of that kind; false if none comes.
    bool waitFor(uint32_t message, uintptr_t wParam) {
        PostedMessage taken{};
        while (queue.take(taken, kGenerousMs)) {
            EXPECT_EQ(uint32_t(taken.lParam), kRun);
            if (taken.message == message && taken.wParam == wParam) return true;
        }
        return false;
    }
    bool nothingMorePosted() {
        PostedMessage taken{};
        return !queue.take(taken, 0);
    }
    // The device keeps its blocks, but says it has played what it holds: the frame heard
    // is the one decoded, up to the last.
    void holdBlocksSayingAllPlayed() {
        control.device.holdsBlocks = true;
        *control.device.position = 3 * kBufferBytes;
    }

    OpenedStream opened{framesOf(kLayer2Stereo, kFrames)};
    MessageQueue queue;
    DeviceControl control;
    // Declared last and so destroyed first, while the control block, the queue and the stream it
    // works on still exist.
    platform::Thread thread;
};

TEST_F(DevicePlay, ThePlayOutEndsOnlyWhenTheDeviceHasPlayed) {
    holdBlocksSayingAllPlayed();
    start();
    ASSERT_TRUE(waitFor(WM_PLAYER_POSITION, kLastFrame));
    // The device holds all three buffers: the thread waits for them, and neither ends
    // the run nor says it has ended before the device gives them back.
    EXPECT_FALSE(thread.waitFor(100));
    EXPECT_FALSE(control.finished);
    EXPECT_TRUE(nothingMorePosted());
    EXPECT_TRUE(control.device.played.empty());
    control.slot.restart();
    ASSERT_TRUE(waitFor(WM_PLAYER_FINISHED, kFinishedAtEnd));
    ASSERT_TRUE(thread.waitFor(kGenerousMs));
    EXPECT_EQ(thread.exitCode(), 0);
    EXPECT_TRUE(control.finished);
    EXPECT_EQ(control.device.played.size(), 3 * kBufferBytes);
    EXPECT_EQ(control.device.misuses, 0);
    EXPECT_EQ(control.device.events.back(), "close");
}

// The positions are of what is heard: the device says it has played 16 frames and
// holds the rest, so no report goes past them however far the decoding has come.
TEST_F(DevicePlay, ThePositionsAreOfWhatTheDeviceHasPlayed) {
    constexpr uint32_t kFrameBytes = kBufferBytes / 32;
    control.device.holdsBlocks = true;
    *control.device.position = 16 * kFrameBytes;
    start();
    PostedMessage taken{};
    uintptr_t last = 0;
    do {
        ASSERT_TRUE(queue.take(taken, kGenerousMs));
        if (taken.message != WM_PLAYER_POSITION) continue;
        EXPECT_GE(taken.wParam, last);
        last = taken.wParam;
    } while (last < 16);
    EXPECT_EQ(last, 16u);
    *control.device.position = 3 * kBufferBytes;  // now it has played all it holds
    ASSERT_TRUE(waitFor(WM_PLAYER_POSITION, kLastFrame));
    control.slot.restart();
    ASSERT_TRUE(waitFor(WM_PLAYER_FINISHED, kFinishedAtEnd));
    ASSERT_TRUE(thread.waitFor(kGenerousMs));
}

TEST_F(DevicePlay, ASeekDuringThePlayOutPlaysOnFromItsTarget) {
    holdBlocksSayingAllPlayed();
    start();
    ASSERT_TRUE(waitFor(WM_PLAYER_POSITION, kLastFrame));
    control.seekAsked = DecoderControl::seekRequestOf(1, 40);
    ASSERT_TRUE(waitFor(WM_PLAYER_SEEKDONE, 1));
    // Frames 40 to 79 again.
    ASSERT_TRUE(waitFor(WM_PLAYER_POSITION, kLastFrame));
    EXPECT_FALSE(control.finished);
    control.slot.restart();
    ASSERT_TRUE(waitFor(WM_PLAYER_FINISHED, kFinishedAtEnd));
    ASSERT_TRUE(thread.waitFor(kGenerousMs));
    EXPECT_TRUE(deviceWas(control.device, "reset"));
    EXPECT_EQ(control.device.played.size(), 2 * kBufferBytes);  // 40 frames: two buffers
    EXPECT_EQ(control.device.misuses, 0);
}

TEST_F(DevicePlay, AStopDuringThePlayOutResetsTheDeviceAndPostsNothing) {
    holdBlocksSayingAllPlayed();
    start();
    ASSERT_TRUE(waitFor(WM_PLAYER_POSITION, kLastFrame));
    control.stopAsked = true;
    ASSERT_TRUE(thread.waitFor(kGenerousMs));
    EXPECT_EQ(thread.exitCode(), 0);
    EXPECT_FALSE(control.finished);
    EXPECT_TRUE(nothingMorePosted());
    EXPECT_TRUE(deviceWas(control.device, "reset"));
    EXPECT_TRUE(control.device.played.empty());
    EXPECT_EQ(control.device.events.back(), "close");
}

// Devices that misbehave: each ends the play, as a device failure when it cannot
// play, and every wait for it ends.
TEST_F(DevicePlay, AFailingDeviceEndsThePlayAsADeviceFailure) {
    struct Case {
        const char* name;
        bool openFails;
        bool writesFail;
        bool holdsBlocks;
        int lateMs;
        uint32_t giveUpMs;
        uintptr_t reason;
    } const cases[] = {
        {"does not open", true, false, false, 0, 60000, kFinishedDeviceOpenFailed},
        {"refuses every buffer", false, true, false, 0, 60000, kFinishedDeviceFailed},
        {"never gives a buffer back", false, false, true, 0, 200, kFinishedDeviceFailed},
        {"gives each buffer back late", false, false, false, 150, 1000, kFinishedAtEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceControl control;
        control.device.openFails = c.openFails;
        control.device.writesFail = c.writesFail;
        control.device.holdsBlocks = c.holdsBlocks;
        control.device.lateMs = c.lateMs;
        control.timing.giveUpMs = c.giveUpMs;
        OpenedStream opened(framesOf(kLayer2Stereo, 200));
        control.stream = &opened.stream;
        control.header = &opened.header;
        control.window = &queue;
        control.waveSinkFactory = makeFakeWaveSink;
        control.runId = kRun;
        platform::Thread player;
        ASSERT_TRUE(player.start(DecodeThreadProc, &control));
        ASSERT_TRUE(player.waitFor(kGenerousMs));
        EXPECT_EQ(player.exitCode(), c.reason == kFinishedAtEnd ? 0 : 1);
        PostedMessage last{}, taken{};
        while (queue.take(taken, 0)) last = taken;
        EXPECT_EQ(last.message, WM_PLAYER_FINISHED);
        EXPECT_EQ(last.wParam, c.reason);
        EXPECT_EQ(control.device.misuses, 0);
        const auto& events = control.device.events;
        const auto opens = std::count(events.begin(), events.end(), "open 2 48000");
        if (c.reason == kFinishedDeviceOpenFailed) {
            EXPECT_EQ(events, std::vector<std::string>{"open 2 48000"});
            continue;
        }
        EXPECT_EQ(events.back(), "close");
        if (c.reason == kFinishedAtEnd) {
            EXPECT_EQ(control.device.played.size(), 7 * kBufferBytes);
        } else {
            EXPECT_EQ(opens, 2);  // sought again before the play ends
            EXPECT_TRUE(deviceWas(control.device, "reset"));
        }
    }
}

// Declared ahead of its definition because the next test uses it. The default selection stands
// here and may not be repeated there.
std::vector<int16_t> decodeAll(std::vector<uint8_t> bytes, int channelSelect = 0);

// The thread reads whole granules through the bands' code runs; the result is that of
// the bands driven sample by sample, in every layer, mode (intensity stereo with each
// bound included) and channel selection. Random bodies give every kind of allocation.
TEST(DecodeThread, DecodesAsTheBandsDoSampleBySample) {
    const FrameShape kLayer2Mono = {2, 4, 2, 3, 288};  // 64 kbit/s at 32 kHz
    struct Case {
        FrameShape shape;
        int modeExtension;
    } const cases[] = {
        {kLayer1Stereo, 0}, {kLayer1Mono, 0}, {kLayer2Stereo, 0}, {kLayer2Mono, 0},
        {{1, 12, 1, 1, 384}, 0}, {{1, 12, 1, 1, 384}, 3},
        {{2, 10, 1, 1, 576}, 0}, {{2, 10, 1, 1, 576}, 1}, {{2, 10, 1, 1, 576}, 2},
    };
    std::mt19937 random(99);
    for (const Case& c : cases) {
        BitWriter writer;
        appendFrames(writer, c.shape, 6);
        std::vector<uint8_t> bytes = writer.bytes();
        for (size_t i = 0; i < bytes.size(); ++i) {
            size_t inFrame = i % size_t(c.shape.bytes);
            // The mode extension lies in bits 4 and 5 of the header's fourth byte, so 3 adds 0x30.
            // Combining with OR is right as long as the header was written with these bits at 0.
            if (inFrame == 3) bytes[i] = uint8_t(bytes[i] | c.modeExtension << 4);
            // The header stays whole, so every frame is still found while its body is noise.
            if (inFrame >= 4) bytes[i] = uint8_t(random());
        }
        for (int channelSelect : {0, 1, 2}) {
            // Decoding uses a stream up, so each selection opens the same bytes afresh.
            MpegStream stream(std::make_unique<platform::MemoryFile>(bytes));
            std::vector<int16_t> expected = decodeLayer12Stream(stream, channelSelect).samples;
            ASSERT_FALSE(expected.empty());
            // decodeAll takes its bytes by value, which leaves this copy intact for the next
            // selection.
            EXPECT_EQ(decodeAll(bytes, channelSelect), expected)
                << "layer " << c.shape.layer << " mode " << c.shape.mode << " extension "
                << c.modeExtension << " selection " << channelSelect;
        }
    }
}

// ---- Decoding real streams ----

// Offsets of the frames' headers, found as the decoder finds them.
std::vector<size_t> frameOffsets(const std::vector<uint8_t>& bytes) {
    OpenedStream opened(bytes);
    std::vector<size_t> offsets;
    // readHeader wants a place for the checksum of each frame; the offsets do not need it.
    FrameChecksum* checksum = nullptr;
    if (opened.opened) {
        // Opening has already read the first header, so its offset is noted before the next one is
        // read. A file that does not open gives an empty list.
        do offsets.push_back(opened.stream.headerOffset());
        while (opened.header.readHeader(opened.stream, checksum));
    }
    return offsets;
}

// Runs the thread with the recording sink and returns its sound. Bytes that do not open give no
// samples, so callers check for an empty result before they compare: two empty decodes would be
// equal.
std::vector<int16_t> decodeAll(std::vector<uint8_t> bytes, int channelSelect) {
    ThreadRun run(std::move(bytes));
    run.control.channelSelect = channelSelect;
    run.go();
    return run.control.recording.samples();
}

// Takes the bytes from the first offset up to but not including the second.
std::vector<uint8_t> bytesFrom(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
    return std::vector<uint8_t>(bytes.begin() + long(from), bytes.begin() + long(to));
}

// A seek gives, sample for sample, what a decode from the start gives from its target
// on: every layer and version, constant and variable rates, tagged or not, trimmed or
// not, targets at the start, in the encoder's delay, mid-file, at the last frame and
// past the end.
struct SeekFile {
    // silent: the frames at the start whose main data lie before the file.
    SeekFile(const std::string& path, bool gapless, int silent)
        : bytes(readWholeFile(path)), gapless(gapless), silent(silent) {
        OpenedStream opened(bytes);
        const FrameHeader audio = opened.header.audioHeader();
        samplesPerFrame = audio.samplesPerFrame();
        channels = audio.mode() == FrameHeader::kSingleChannel ? 1 : 2;
        std::optional<SourceSamples> source = opened.header.sourceSamples();
        if (gapless && source) first = source->first;
        whole = decode(-1);
        frames = int(gapless ? SeekFile(path, false, silent).frames
                             : whole.size() / size_t(samplesPerFrame * channels) + size_t(silent));
    }
    std::vector<int16_t> decode(int target, Messages* messages = nullptr) const {
        ThreadRun run(bytes);
        run.control.gapless = gapless;
        if (target >= 0) run.control.seekAsked = DecoderControl::seekRequestOf(1, target);
        run.go();
        if (messages) *messages = run.messages;
        return run.control.recording.samples();
    }
    // The whole decode's samples from the start of the target frame on.
    std::vector<int16_t> from(int target) const {
        if (target >= frames) return {};
        const uint64_t at = uint64_t(std::max(target - silent, 0)) * uint64_t(samplesPerFrame);
        const size_t values = size_t(at > first ? at - first : 0) * size_t(channels);
        return std::vector<int16_t>(whole.begin() + long(std::min(values, whole.size())), whole.end());
    }

    std::vector<uint8_t> bytes;
    bool gapless;
    int silent;
    int samplesPerFrame = 0;
    int channels = 0;
    uint64_t first = 0;
    std::vector<int16_t> whole;
    int frames = 0;
};

TEST(DecodeThreadVectors, SeekGivesTheSamplesOfTheWholeDecodeFromItsTarget) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    struct Case {
        std::string path;
        bool gapless;
        int silent;
    };
    const Case cases[] = {
        {vectorPath("l1-fl1.bit"), false, 0},       {vectorPath("l1-fl7.bit"), false, 0},
        {vectorPath("l2-fl10.bit"), false, 0},      {vectorPath("l2-test32.bit"), false, 0},
        {vectorPath("l3-si.bit"), false, 0},        {vectorPath("l3-he_44khz.bit"), false, 0},
        {vectorPath("l3-he_48khz.bit"), false, 0},  {vectorPath("l3-sin1k0db.bit"), false, 2},
        {vectorPath("M2L3_bitrate_16_all.bit"), false, 0},
        {vectorPath("M2L3_bitrate_22_all.bit"), false, 0}, {vectorPath("M2L3_noise.bit"), false, 0},
        {fixturePath("tagged/lame-vbr.mp3"), false, 0}, {fixturePath("tagged/lame-vbr.mp3"), true, 0},
        {fixturePath("tagged/lame-cbr.mp3"), true, 0},
        {fixturePath("tagged/lame-lsf-mono.mp3"), true, 0},
        {fixturePath("tagged/ffmpeg-cbr.mp3"), false, 0},
        {fixturePath("edges/mpeg25-8000-m.mp3"), true, 0},
        {fixturePath("edges/mpeg25-11025-j.mp3"), false, 0},
        {fixturePath("edges/mpeg25-12000-s.mp3"), true, 0},
        {fixturePath("edges/free-400.mp3"), false, 0},
        {fixturePath("edges/free-64-m.mp3"), false, 0},
        {vectorPath("l3-he_free.bit"), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.gapless ? " trimmed" : ""));
        const SeekFile file(c.path, c.gapless, c.silent);
        ASSERT_GT(file.frames, 8);
        for (int target : {0, 1, 2, 3, file.frames / 2, file.frames - 1, file.frames + 5}) {
            SCOPED_TRACE(target);
            Messages messages;
            std::vector<int16_t> sought = file.decode(target, &messages);
            EXPECT_EQ(sought, file.from(target));
            ASSERT_FALSE(messages.empty());
            if (target < file.frames) {
                ASSERT_GE(messages.size(), 2u);
                EXPECT_EQ(messages[0], kSeekDone);
                EXPECT_EQ(messages[1], position(uintptr_t(target)));
            }
        }
    }
}

// A stream made free format (bit rate index 0 in every header) decodes as it did: its
// frames' size, padded or not, in Layer I's slots too, and the Layer II allocation table
// of a low rate per channel, from the size learnt.
TEST(DecodeThreadVectors, FreeFormatCopiesDecodeAsTheirOriginals) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    for (const char* vector : {"l1-fl4.bit", "l1-fl8.bit", "l2-fl13.bit"}) {
        SCOPED_TRACE(vector);
        std::vector<uint8_t> bytes = readWholeFile(vectorPath(vector));
        const std::vector<int16_t> original = decodeAll(bytes);
        ASSERT_FALSE(original.empty());
        for (size_t offset : frameOffsets(bytes)) bytes[offset + 2] &= 0x0F;
        EXPECT_EQ(decodeAll(bytes), original);
    }
}

TEST(DecodeThreadVectors, DamagedProtectedFrameIsDroppedAndTheRestPlays) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    std::vector<uint8_t> bytes = readWholeFile(vectorPath("l2-fl15.bit"));
    std::vector<size_t> offsets = frameOffsets(bytes);
    ASSERT_EQ(offsets.size(), 16u);
    std::vector<int16_t> whole = decodeAll(bytes);
    bytes[offsets[5] + 6] ^= 0x40;  // a bit allocation bit, covered by the checksum
    ThreadRun run(bytes);
    run.go();
    const auto& frames = run.control.recording.frames;
    // Frame 5 is gone, so 15 of the 16 frames come out.
    ASSERT_EQ(frames.size(), 15u);
    std::vector<int16_t> before = run.control.recording.samples();
    // Compares the five frames before the damage, 11520 values. The later ones are left out
    // because the synthesis filter carries its state from frame to frame, and without frame 5 they
    // start from another state.
    before.resize(5 * 2304);
    EXPECT_EQ(before, std::vector<int16_t>(whole.begin(), whole.begin() + 5 * 2304));
    EXPECT_EQ(run.messages.back(), kFinished);
}

TEST(DecodeThreadVectors, OneChannelEqualsThatChannelOfTheStereoDecode) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    for (const char* vector : {"l2-fl15.bit", "l1-fl6.bit"}) {
        std::vector<uint8_t> bytes = readWholeFile(vectorPath(vector));
        std::vector<int16_t> stereo = decodeAll(bytes);
        ASSERT_FALSE(stereo.empty());
        for (int channel : {0, 1}) {
            std::vector<int16_t> expected;
            // Interleaved stereo has channel 0 at the even places and channel 1 at the odd ones.
            for (size_t i = size_t(channel); i < stereo.size(); i += 2) expected.push_back(stereo[i]);
            // Selections count from 1, as 0 means both channels.
            EXPECT_EQ(decodeAll(bytes, channel + 1), expected) << vector << " channel " << channel;
        }
    }
}

TEST(DecodeThreadVectors, MakesNoHeapAllocationPerFrame) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    std::vector<uint8_t> bytes = readWholeFile(vectorPath("l2-fl16.bit"));
    std::vector<size_t> offsets = frameOffsets(bytes);
    ASSERT_EQ(offsets.size(), 63u);
    std::string name = ::testing::TempDir() + "tarvoly_allocations.wav";
    auto allocationsOfRun = [&name](std::vector<uint8_t> file) {
        ThreadRun run(std::move(file));
        waveFileName() = name;
        run.control.waveSinkFactory = makeWaveFileSink;
        run.control.window = nullptr;
        long before = allocationCount();
        run.go();
        long during = allocationCount() - before;
        std::remove(name.c_str());
        return during;
    };
    EXPECT_EQ(allocationsOfRun(bytes), allocationsOfRun(bytesFrom(bytes, 0, offsets[8])));
}

// The files of tests/fixtures/tagged: a tag frame first, then 116 frames (Layer III,
// 44.1 kHz, stereo) of a 2.98 s source (131,418 samples).
constexpr int kTaggedFrames = 116;
constexpr int kFrameValues = 2 * 1152;
constexpr size_t kSourceValues = 2 * 131418;

// The play is over when the constructor returns. A seekTo of -1 means no seek, while 0 is a real
// seek to the first frame, which SeeksKeepTheSourceEnds tells apart.
struct TaggedRun : ThreadRun {
    TaggedRun(const char* name, bool gapless, int seekTo = -1)
        : ThreadRun(readWholeFile(fixturePath(std::string("tagged/") + name))) {
        control.gapless = gapless;
        if (seekTo >= 0) control.seekAsked = DecoderControl::seekRequestOf(1, seekTo);
        go();
    }
    std::vector<int16_t> samples() const { return control.recording.samples(); }
};

TEST(DecodeThreadTagged, TheTagFrameIsNoAudioAndTheSourceComesOutWhole) {
    TaggedRun all("lame-cbr.mp3", false);
    EXPECT_EQ(all.samples().size(), size_t(kTaggedFrames * kFrameValues));
    ASSERT_GE(all.messages.size(), 2u);
    EXPECT_EQ(all.messages.front(), position(0));
    EXPECT_EQ(all.messages[all.messages.size() - 2], position(kTaggedFrames - 1));

    TaggedRun source("lame-cbr.mp3", true);
    // The cut at the front moves the sound against the frame borders, so blocks are filled across
    // them: 262836 values make 114 blocks of 2304 and a last one of 180.
    const auto& blocks = source.control.recording.frames;
    std::vector<int16_t> trimmed = source.samples();
    // Of 116 * 1152 = 133632 samples a channel, 131418 are the source. 576 + 529 = 1105 are cut at
    // the front and the other 1109 at the end.
    EXPECT_EQ(trimmed.size(), kSourceValues);
    // The sink gets blocks of one frame's size, as a wave sink counts them; the last
    // one is shorter.
    for (size_t i = 0; i + 1 < blocks.size(); ++i) ASSERT_EQ(blocks[i].size(), size_t(kFrameValues)) << i;
    // The source is what follows the encoder's delay and the decoder's own.
    std::vector<int16_t> untrimmed = all.samples();
    EXPECT_TRUE(std::equal(trimmed.begin(), trimmed.end(), untrimmed.begin() + 2 * (576 + 529)));
}

}  // namespace

namespace {

// The same seed gives the same bytes, so whatever looks like a header in them does so on every
// run.
std::vector<uint8_t> randomBytes(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes) byte = uint8_t(random());
    return bytes;
}

std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> bytes;
    for (const auto& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// Bytes that are no frame, before the audio, between two frames or after the last,
// are neither played nor counted: the samples and the position reports are those of
// the audio alone. After a megabyte of them the stream ends as at the end of the file.
TEST(DecodeThreadJunk, BytesAroundTheAudioAreNeitherPlayedNorCounted) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    const std::string files[] = {vectorPath("l2-fl12.bit"), vectorPath("l1-fl8.bit"),
                                 fixturePath("tagged/lame-vbr.mp3"),
                                 fixturePath("untagged/lame-vbr-untagged.mp3")};
    const std::vector<uint8_t> freeFormat = {0xFF, 0xFB, 0x00, 0x00};  // no size to find
    // Longer than the 1048576 bytes after which the search for a frame ends, so the audio behind
    // the zeros must not be heard.
    const std::vector<uint8_t> zeros(1500000, 0);
    for (const std::string& file : files) {
        const std::vector<uint8_t> audio = readWholeFile(file);
        const std::vector<size_t> offsets = frameOffsets(audio);
        ASSERT_GT(offsets.size(), 10u) << file;
        // Cuts exactly at the header of frame 6, so the bytes put between leave both neighbouring
        // frames whole.
        const auto head = bytesFrom(audio, 0, offsets[6]);
        const auto tail = bytesFrom(audio, offsets[6], audio.size());
        const struct {
            const char* name;
            std::vector<uint8_t> bytes;
        } cases[] = {
            {"a free-format look-alike before", joined({freeFormat, audio})},
            {"10 KB before", joined({randomBytes(10000, 1), audio})},
            {"100 KB before", joined({randomBytes(100000, 2), audio})},
            {"1 MB before", joined({randomBytes(1 << 20, 3), audio})},
            {"10 KB between", joined({head, randomBytes(10000, 4), tail})},
            {"1 MB less 100 bytes between", joined({head, randomBytes((1 << 20) - 100, 5), tail})},
            {"1 MB after", joined({audio, randomBytes(1 << 20, 6)})},
            {"1.5 MB of zeros, then the audio again", joined({audio, zeros, audio})},
        };
        // The audio by itself is the measure for every case, in its samples as in its messages.
        ThreadRun plain(audio);
        plain.go();
        ASSERT_FALSE(plain.control.recording.frames.empty()) << file;
        for (const auto& c : cases) {
            ThreadRun run(c.bytes);
            run.go();
            EXPECT_EQ(run.control.recording.samples(), plain.control.recording.samples())
                << file << ": " << c.name;
            // Equal messages mean equal frame numbers: bytes passed over as if they were frames
            // would shift the later positions.
            EXPECT_EQ(run.messages, plain.messages) << file << ": " << c.name;
        }
    }
}

}  // namespace

namespace {

// Seamless play: a stream given to follow joins the one that plays when their samples
// are alike, into the same sink; nothing follows it in turn.
struct JoinRun {
    // Stands in for the id the player would give the next play. It has to differ from firstRun, or
    // the messages could not show which play they belong to.
    static constexpr uint32_t kNextRun = 77;

    JoinRun(const std::string& first, const std::string& next, float gain = 1.0f,
            float followGain = 1.0f)
        : playing(readWholeFile(fixturePath(first))), following(readWholeFile(fixturePath(next))) {
        control.gain = gain;
        control.followGain = followGain;
        control.stream = &playing.stream;
        control.header = &playing.header;
        control.window = &queue;
        control.waveSinkFactory = makeRecordingSink;
        control.runId = kRun;
        firstRun = control.runId;
        control.followStream = &following.stream;
        control.followHeader = &following.header;
        control.followRun = kNextRun;
        control.followState = DecoderControl::kFollowReady;
        // The player's word once it has joined: nothing follows.
        queue.hook = [this](uint32_t message, uintptr_t) {
            int awaited = DecoderControl::kFollowAwaited;
            if (message == WM_PLAYER_JOINED)
                control.followState.compare_exchange_strong(awaited, DecoderControl::kNoFollow);
        };
        platform::Thread thread;
        EXPECT_TRUE(thread.start(DecodeThreadProc, &control));
        EXPECT_TRUE(thread.waitFor(platform::kWaitForever));
        PostedMessage message{};
        while (queue.take(message, 0)) {
            if (message.message != WM_PLAYER_POSITION)
                messages.push_back({message.message, uint32_t(message.lParam)});
        }
    }

    OpenedStream playing, following;
    HookedQueue queue;
    TestControl control;
    uint32_t firstRun = 0;
    // The messages but the positions, with their runs.
    std::vector<std::pair<uint32_t, uint32_t>> messages;
};

// Like JoinRun, leaves the gapless setting at its default, so that both cut their files by the
// same rule and can be compared.
std::vector<int16_t> gaplessDecode(const std::string& name) {
    ThreadRun run(readWholeFile(fixturePath(name)));
    run.go();
    return run.control.recording.samples();
}

TEST(DecodeThreadJoin, AStreamOfTheSameFormatPlaysOnSampleExactInWholeBlocks) {
    for (const char* kind : {"gapless/vbr-", "gapless/cbr-"}) {
        std::string first = std::string(kind) + "1.mp3", next = std::string(kind) + "2.mp3";
        JoinRun join(first, next);
        std::vector<int16_t> expected = gaplessDecode(first), second = gaplessDecode(next);
        // The two decodes simply end to end: a join may neither add silence nor lose a sample.
        expected.insert(expected.end(), second.begin(), second.end());
        EXPECT_TRUE(join.control.recording.samples() == expected) << kind;
        const auto& blocks = join.control.recording.frames;
        // Holds across the join as well: the end of the first file and the start of the second
        // share a block, and just the very last may be short.
        for (size_t i = 0; i + 1 < blocks.size(); ++i) ASSERT_EQ(blocks[i].size(), 2u * 1152) << kind << i;
        using Message = std::pair<uint32_t, uint32_t>;
        // Both messages carry the second run's id, and the first play gets no finished message of
        // its own.
        EXPECT_EQ(join.messages, (std::vector<Message>{{WM_PLAYER_JOINED, JoinRun::kNextRun},
                                                        {WM_PLAYER_FINISHED, JoinRun::kNextRun}}));
    }
}

TEST(DecodeThreadJoin, AStreamOfAnotherFormatIsLeftAndThePlayEndsAsAlone) {
    JoinRun join("gapless/vbr-1.mp3", "tagged/lame-lsf-mono.mp3");
    EXPECT_TRUE(join.control.recording.samples() == gaplessDecode("gapless/vbr-1.mp3"));
    EXPECT_EQ(join.messages, (std::vector<std::pair<uint32_t, uint32_t>>{
                                 {WM_PLAYER_FINISHED, join.firstRun}}));
    // The stream that did not fit is still marked ready, so the thread has not taken it and it can
    // be opened as a play of its own.
    EXPECT_EQ(join.control.followState, DecoderControl::kFollowReady);
}

// The level of samples[from, to) against the same stretch of reference, in dB.
double levelDb(const std::vector<int16_t>& samples, const std::vector<int16_t>& reference,
               size_t from, size_t to) {
    double energy = 0, referenceEnergy = 0;
    for (size_t i = from; i < to; ++i) {
        energy += double(samples[i]) * samples[i];
        referenceEnergy += double(reference[i]) * reference[i];
    }
    return 10 * std::log10(energy / referenceEnergy);
}

// The gain is one multiplication in the float stage: the output's level is the plain
// decode's lowered by exactly the gain (a second rounding would show as a drift).
TEST(DecodeThreadGain, TheGainScalesTheOutputOnce) {
    std::vector<int16_t> plain = gaplessDecode("tagged/lame-cbr.mp3");
    for (double db : {-6.5, -12.0, -0.5}) {
        ThreadRun run(readWholeFile(fixturePath("tagged/lame-cbr.mp3")));
        run.control.gain = float(std::pow(10.0, db / 20));
        run.go();
        std::vector<int16_t> quieter = run.control.recording.samples();
        ASSERT_EQ(quieter.size(), plain.size());
        EXPECT_NEAR(levelDb(quieter, plain, 0, plain.size()), db, 0.01) << db;
    }
}

// Each stream of a seamless play keeps its own gain: the one that follows plays at
// the gain given with it.
TEST(DecodeThreadGain, AStreamThatJoinsPlaysAtItsOwnGain) {
    JoinRun join("gapless/cbr-1.mp3", "gapless/cbr-2.mp3", 0.5f, 0.25f);
    std::vector<int16_t> first = gaplessDecode("gapless/cbr-1.mp3");
    std::vector<int16_t> expected = first, second = gaplessDecode("gapless/cbr-2.mp3");
    expected.insert(expected.end(), second.begin(), second.end());
    std::vector<int16_t> joined = join.control.recording.samples();
    ASSERT_EQ(joined.size(), expected.size());
    EXPECT_NEAR(levelDb(joined, expected, 0, first.size()), -6.02, 0.01);
    EXPECT_NEAR(levelDb(joined, expected, first.size(), expected.size()), -12.04, 0.01);
}

}  // namespace
