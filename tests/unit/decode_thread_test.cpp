// SPDX-License-Identifier: MIT
#include "player/decode_thread.h"

#include <functional>
#include <random>

#include "allocation_counter.h"
#include "frame_builder.h"
#include "layer12_decoding.h"
#include "platform/message_box.h"
#include "platform/thread.h"
#include "player/decoder_control.h"
#include "player/message_queue.h"
#include "player/player_messages.h"
#include "player/player_state.h"
#include "repeating_file.h"
#include "test_support.h"

namespace {

// What the fake wave sink was handed: one interleaved block per flush.
struct Recording {
    int channels = 0;
    std::vector<std::vector<int16_t>> frames;
    int discards = 0;
    bool stopping = false;
    bool destroyed = false;

    std::vector<int16_t> samples() const {
        std::vector<int16_t> all;
        for (const auto& frame : frames) all.insert(all.end(), frame.begin(), frame.end());
        return all;
    }
};

class RecordingSink : public SampleSink {
public:
    RecordingSink(Recording& recording, int channels) : recording_(recording) {
        recording_.channels = channels;
    }
    ~RecordingSink() override { recording_.destroyed = true; }
    void putSample(int channel, int16_t sample) override { pending_[channel].push_back(sample); }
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
    void discard() override { ++recording_.discards; }
    void setStopping() override { recording_.stopping = true; }

private:
    Recording& recording_;
    std::vector<int16_t> pending_[2];
};

// The queue the thread posts to; hook runs on the decode thread, with the control
// block's mutex held, as each message is posted.
class HookedQueue : public MessageQueue {
public:
    std::function<void(uint32_t message, uintptr_t wParam)> hook;
    void post(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        MessageQueue::post(message, wParam, lParam);
        if (hook) hook(message, wParam);
    }
};

struct TestControl : DecoderControl {
    Recording recording;
};

SampleSink* makeRecordingSink(const FrameHeader&, int channels, DecoderControl& control) {
    return new RecordingSink(static_cast<TestControl&>(control).recording, channels);
}

// One run of the thread over a file in memory, with its messages.
struct ThreadRun {
    explicit ThreadRun(std::vector<uint8_t> bytes)
        : ThreadRun(std::make_unique<platform::MemoryFile>(std::move(bytes))) {}
    explicit ThreadRun(std::unique_ptr<platform::InputFile> file) : opened(std::move(file)) {
        control.stream = &opened.stream;
        control.header = &opened.header;
        control.window = &queue;
        control.waveSinkFactory = makeRecordingSink;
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
            EXPECT_EQ(message.lParam, 0);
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
const std::pair<uint32_t, uintptr_t> kSeekDone = {WM_PLAYER_SEEKDONE, 0};
const std::pair<uint32_t, uintptr_t> kFinished = {WM_PLAYER_FINISHED, 0};

std::vector<uint8_t> framesOf(const FrameShape& shape, int count) {
    BitWriter writer;
    appendFrames(writer, shape, count);
    return writer.bytes();
}

TEST(DecodeThread, ReportsEverySixteenthFrameAndTheEnd) {
    ThreadRun run(framesOf(kLayer2Stereo, 101));
    run.go();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messages, (Messages{position(0), position(16), position(32), position(48),
                                      position(64), position(80), position(96), position(100),
                                      kFinished}));
    EXPECT_TRUE(run.control.finished);
    EXPECT_EQ(run.control.recording.frames.size(), 101u);
    EXPECT_EQ(run.control.recording.frames[0].size(), 2304u);
    EXPECT_FALSE(run.control.recording.stopping);
    EXPECT_TRUE(run.control.recording.destroyed);
}

TEST(DecodeThread, StopInMidStreamPostsNothingMore) {
    ThreadRun run(framesOf(kLayer2Stereo, 101));
    run.queue.hook = [&run](uint32_t message, uintptr_t frame) {
        if (message == WM_PLAYER_POSITION && frame == 16) run.control.stopRequest = true;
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
    run.control.outputKind = 2;
    name.copy(run.control.outputFileName, name.size());
    run.queue.hook = [&run](uint32_t message, uintptr_t frame) {
        if (message == WM_PLAYER_POSITION && frame == 32) run.control.stopRequest = true;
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
        if (message != WM_PLAYER_POSITION || frame != 16 || run.control.recording.discards) return;
        run.control.seekTarget = 5;
        run.control.seekRequest = true;
        run.control.seekTarget = 40;
        run.control.seekRequest = true;
    };
    run.go();
    // 48 kHz: the frame already read (17) is decoded first, then frame 40.
    EXPECT_EQ(run.messages, (Messages{position(0), position(16), kSeekDone, position(39),
                                      position(48), position(64), position(80), position(96),
                                      position(100), kFinished}));
    EXPECT_EQ(run.control.recording.discards, 1);
    EXPECT_EQ(run.control.recording.frames.size(), 17u + 1 + 61);
}

TEST(DecodeThread, PlaysAFilePast4GiBToItsEnd) {
    // 48 kHz Layer II frames of 576 bytes; the seek lands 10 frames before the 4 GiB mark.
    const int target = int((uint64_t(1) << 32) / 576) - 10;
    const int frames = target + 40;
    ThreadRun run(bufferedRepeatingFile(framesOf(kLayer2Stereo, 1), uint64_t(frames) * 576));
    run.control.seekTarget = target;
    run.control.seekRequest = true;
    run.go();
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_GE(run.messages.size(), 3u);
    EXPECT_EQ(run.messages[0], kSeekDone);
    EXPECT_EQ(run.messages[1], position(uintptr_t(target - 1)));
    EXPECT_EQ(run.messages[run.messages.size() - 2], position(uintptr_t(frames - 1)));
    EXPECT_EQ(run.messages.back(), kFinished);
    // The first frame (already read when the file was opened), then the 40 sought.
    EXPECT_EQ(run.control.recording.frames.size(), 41u);
}

TEST(DecodeThread, ReportsPastTheEstimatedLengthGrowIt) {
    // A large first frame, then small ones: the estimate from the first is a third too low.
    const FrameShape small = {2, 4, 1, 0, 192};  // 64 kbit/s at 48 kHz
    std::vector<uint8_t> bytes = framesOf(kLayer2Stereo, 1);
    std::vector<uint8_t> rest = framesOf(small, 200);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    ThreadRun run(bytes);
    PlayerState state;
    state.opened(run.opened.header.positionRange(run.opened.stream));
    ASSERT_LT(state.length, 100u);
    state.playing = true;
    run.go();
    for (const auto& [message, frame] : run.messages) {
        if (message != WM_PLAYER_POSITION) continue;
        state.growLength(frame);
        EXPECT_TRUE(state.positionMovesBar(frame)) << frame;
    }
    EXPECT_EQ(state.length, 200u);
}

TEST(DecodeThread, FailedSeekEndsTheStreamAsItsEndDoes) {
    const FrameShape layer2At44k = {2, 10, 0, 0, 626};
    ThreadRun run(framesOf(layer2At44k, 20));
    run.control.seekTarget = 500;
    run.control.seekRequest = true;
    run.go();
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.messages.size(), 2u);
    EXPECT_EQ(run.messages[0].first, WM_PLAYER_POSITION);
    EXPECT_EQ(run.messages[1], kFinished);
    EXPECT_TRUE(run.control.finished);
    EXPECT_FALSE(run.control.seekRequest);
    EXPECT_TRUE(run.control.recording.destroyed);
    EXPECT_FALSE(run.control.recording.stopping);
}

TEST(DecodeThread, WithoutASinkEndsAtOnceAndPostsNothing) {
    for (int outputKind : {0, 1, 3, -1}) {
        ThreadRun run(framesOf(kLayer2Stereo, 3));
        run.control.waveSinkFactory = nullptr;
        run.control.outputKind = outputKind;
        run.go();
        EXPECT_EQ(run.exitCode, 1) << outputKind;
        EXPECT_TRUE(run.messages.empty()) << outputKind;
        EXPECT_FALSE(run.control.finished) << outputKind;
    }
}

struct ChannelCase {
    const char* name;
    FrameShape frame;
    int channelSelect;
    int sinkChannels;
};

TEST(DecodeThread, SinkChannelsFollowTheStreamAndTheSelection) {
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
    platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return 1; });
    std::mt19937 random(1234);
    auto randomByte = [&random] { return uint8_t(random()); };
    for (int file = 0; file < 40; ++file) {
        std::vector<uint8_t> bytes;
        if (file % 2) {
            // Random bytes, with plenty of sync patterns so that many headers are found.
            bytes.resize(20000);
            for (uint8_t& byte : bytes) byte = random() % 4 == 0 ? 0xFF : randomByte();
        } else {
            // Good Layer I and II headers over random bodies.
            BitWriter writer;
            appendFrames(writer, file % 4 ? kLayer1Stereo : kLayer2Stereo, 30);
            bytes = writer.bytes();
            const size_t frameBytes = file % 4 ? 384 : 576;
            for (size_t i = 0; i < bytes.size(); ++i)
                if (i % frameBytes >= 4) bytes[i] = randomByte();
        }
        ThreadRun run(bytes);
        if (!run.opened.opened) continue;
        run.go();
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << file;
        EXPECT_TRUE(run.control.finished) << file;
    }
    platform::setMessageBoxHandler(nullptr);
}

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
            if (inFrame == 3) bytes[i] = uint8_t(bytes[i] | c.modeExtension << 4);
            if (inFrame >= 4) bytes[i] = uint8_t(random());
        }
        for (int channelSelect : {0, 1, 2}) {
            MpegStream stream(std::make_unique<platform::MemoryFile>(bytes));
            std::vector<int16_t> expected = decodeLayer12Stream(stream, channelSelect).samples;
            ASSERT_FALSE(expected.empty());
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
    FrameChecksum* checksum = nullptr;
    if (opened.opened) {
        do offsets.push_back(opened.stream.headerOffset());
        while (opened.header.readHeader(opened.stream, checksum));
    }
    return offsets;
}

std::vector<int16_t> decodeAll(std::vector<uint8_t> bytes, int channelSelect) {
    ThreadRun run(std::move(bytes));
    run.control.channelSelect = channelSelect;
    run.go();
    return run.control.recording.samples();
}

std::vector<uint8_t> bytesFrom(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
    return std::vector<uint8_t>(bytes.begin() + long(from), bytes.begin() + long(to));
}

TEST(DecodeThreadVectors, SeekGivesTheSamplesOfADecodeOfTheSameFrames) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    struct Case {
        const char* vector;
        bool readFrameFirst;  // 48 kHz: the frame read before the seek is decoded first
        uintptr_t position;
    } const cases[] = {{"l2-fl11.bit", false, 20}, {"l2-fl12.bit", true, 19}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = readWholeFile(vectorPath(c.vector));
        std::vector<size_t> offsets = frameOffsets(bytes);
        ASSERT_GT(offsets.size(), 21u);
        ThreadRun run(bytes);
        run.control.seekTarget = 20;
        run.control.seekRequest = true;
        run.go();
        ASSERT_GE(run.messages.size(), 2u);
        EXPECT_EQ(run.messages[0], kSeekDone) << c.vector;
        EXPECT_EQ(run.messages[1], position(c.position)) << c.vector;

        std::vector<uint8_t> same = bytesFrom(bytes, offsets[20], bytes.size());
        if (c.readFrameFirst) {
            std::vector<uint8_t> first = bytesFrom(bytes, offsets[0], offsets[1]);
            same.insert(same.begin(), first.begin(), first.end());
        }
        std::vector<int16_t> expected = decodeAll(same);
        EXPECT_EQ(run.control.recording.samples(), expected) << c.vector;
        EXPECT_EQ(run.control.recording.frames.size(),
                  offsets.size() - 20 + (c.readFrameFirst ? 1 : 0));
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
    ASSERT_EQ(frames.size(), 15u);
    std::vector<int16_t> before = run.control.recording.samples();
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
            for (size_t i = size_t(channel); i < stereo.size(); i += 2) expected.push_back(stereo[i]);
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
        run.control.outputKind = 2;
        name.copy(run.control.outputFileName, name.size());
        run.control.window = nullptr;
        long before = allocationCount();
        run.go();
        long during = allocationCount() - before;
        std::remove(name.c_str());
        return during;
    };
    EXPECT_EQ(allocationsOfRun(bytes), allocationsOfRun(bytesFrom(bytes, 0, offsets[8])));
}

}  // namespace
