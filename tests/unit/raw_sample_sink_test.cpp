// SPDX-License-Identifier: MIT
#include "output/raw_sample_sink.h"

#include <cerrno>

#include "test_support.h"

namespace {

// What the fake descriptor received, and how much it takes per call (0: all).
std::vector<uint8_t> written;
// These are globals because the sink takes a plain function, which has no other way to reach the
// test's state.
int writeCalls = 0;
uint32_t acceptAtMost = 0;

// Returns how many bytes it took, which may be fewer than asked, as a POSIX write may. Descriptor
// 1 is standard output.
long fakeWrite(int descriptor, const void* bytes, uint32_t count) {
    EXPECT_EQ(descriptor, 1);
    ++writeCalls;
    if (acceptAtMost && count > acceptAtMost) count = acceptAtMost;
    const auto* first = static_cast<const uint8_t*>(bytes);
    written.insert(written.end(), first, first + count);
    return long(count);
}

long failingWrite(int, const void*, uint32_t) {
    // The death test below expects the system's text for this error.
    errno = ENOSPC;
    return -1;
}

class RawSampleSinkTest : public ::testing::Test {
protected:
    // Tests that loop over cases also call this directly, so that bytes and counts from one case
    // do not reach the next.
    void SetUp() override {
        written.clear();
        writeCalls = 0;
        acceptAtMost = 0;
    }
};

// Sample i of channel c is c * 1000 + i, negated on odd i to show the byte order.
int16_t sampleOf(int channel, int i) { return int16_t((i % 2 ? -1 : 1) * (channel * 1000 + i)); }

// Gives the samples in playing order, each channel's sample i before any sample i + 1.
void putBlock(SampleSink& sink, int channels, int perChannel) {
    for (int i = 0; i < perChannel; ++i)
        for (int c = 0; c < channels; ++c) sink.putSample(c, sampleOf(c, i));
}

TEST_F(RawSampleSinkTest, WritesAFrameInterleaved) {
    struct Case {
        int channels;
        int perChannel;
    } const cases[] = {{1, 1152}, {2, 1152}, {2, 384}, {1, 384}, {2, 0}};
    for (const Case& c : cases) {
        SetUp();
        RawSampleSink sink(c.channels, fakeWrite);
        putBlock(sink, c.channels, c.perChannel);
        sink.flush(1);
        sink.playOut(0);
        ASSERT_EQ(written.size(), size_t(c.channels * c.perChannel * 2));
        // A block without samples must not lead to an empty write.
        EXPECT_EQ(writeCalls, c.perChannel ? 1 : 0);
        for (int i = 0; i < c.perChannel; ++i) {
            for (int ch = 0; ch < c.channels; ++ch) {
                size_t at = size_t((i * c.channels + ch) * 2);
                // Puts the low byte first, and the cast restores the sign. Sample 1 of channel 1
                // is -1001, or 0xFC17, so the bytes are 0x17 and then 0xFC.
                int16_t value = int16_t(written[at] | written[at + 1] << 8);
                ASSERT_EQ(value, sampleOf(ch, i)) << c.channels << " ch, sample " << i;
            }
        }
    }
}

TEST_F(RawSampleSinkTest, EachFlushStartsAFreshBlock) {
    RawSampleSink sink(2, fakeWrite);
    for (int frame = 0; frame < 3; ++frame) {
        putBlock(sink, 2, 1152);
        sink.flush(1);
    }
    sink.playOut(0);
    EXPECT_EQ(written.size(), 3u * 4608);
    // Every block has the same samples, so the first and third 4608 bytes (1152 samples, 2
    // channels, 2 bytes) differ if anything is left over from an earlier block.
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + 4608),
              std::vector<uint8_t>(written.begin() + 2 * 4608, written.end()));
}

// Frames are held until another might not fit, and the rest goes at the play-out or,
// when there is none (a stop), at the sink's end: every sample once, in order.
TEST_F(RawSampleSinkTest, WritesFramesTogetherAndTheRestAtTheEnd) {
    const int framesHeld = RawSampleSink::kCapacity / RawSampleSink::kFrameCapacity;
    for (bool playOut : {true, false}) {
        SetUp();
        std::vector<uint8_t> expected;
        {
            // The sink lives in its own scope because its destruction, at the closing brace, is
            // what writes the rest when there is no play-out.
            RawSampleSink sink(2, fakeWrite);
            // Enough frames for two full writes, with some left over for a third.
            for (int frame = 0; frame < 2 * framesHeld + 3; ++frame) {
                std::vector<int16_t> samples;
                // The factor 7 makes neighbouring frames differ, so a lost, repeated or swapped
                // frame shows in the bytes.
                for (int i = 0; i < 2 * 1152; ++i) samples.push_back(int16_t(frame * 7 + i));
                sink.putInterleaved(samples.data(), 2, 1152);
                sink.flush(1);
                for (int16_t sample : samples) {
                    expected.push_back(uint8_t(sample));
                    expected.push_back(uint8_t(sample >> 8));
                }
                // The index counts from 0, so framesHeld - 1 frames have been flushed here and
                // there is still room for one more.
                if (frame == framesHeld - 2) {
                    EXPECT_EQ(writeCalls, 0);
                }
            }
            EXPECT_EQ(writeCalls, 2);
            if (playOut) {
                EXPECT_TRUE(sink.playOut(0));
            }
        }
        // Three in both cases: after a play-out, the destructor has nothing left to write.
        EXPECT_EQ(writeCalls, 3);
        EXPECT_EQ(written, expected);
    }
}

TEST_F(RawSampleSinkTest, CompletesShortWrites) {
    acceptAtMost = 1000;
    RawSampleSink sink(2, fakeWrite);
    putBlock(sink, 2, 1152);
    sink.flush(1);
    sink.playOut(0);
    EXPECT_EQ(written.size(), 4608u);
    // 4608 bytes at no more than 1000 a call take four calls of 1000 and one of 608.
    EXPECT_EQ(writeCalls, 5);
    // The low byte of the very last sample: (1151 * 2 + 1) * 2 = 4606.
    EXPECT_EQ(written[4606], uint8_t(sampleOf(1, 1151)));
}

TEST_F(RawSampleSinkTest, RunsOfSamplesInterleaveAsSingleOnesDo) {
    RawSampleSink single(2, fakeWrite);
    putBlock(single, 2, 1152);
    single.flush(1);
    single.playOut(0);
    std::vector<uint8_t> expected = written;
    written.clear();
    RawSampleSink runs(2, fakeWrite);
    for (int slot = 0; slot < 1152 / 32; ++slot) {
        // One channel gets 32 samples before the other gets any, so the sink has to keep a
        // separate place for each channel to interleave them properly.
        for (int c = 0; c < 2; ++c) {
            int16_t run[32];
            for (int i = 0; i < 32; ++i) run[i] = sampleOf(c, slot * 32 + i);
            for (int16_t sample : run) runs.putSample(c, sample);
        }
    }
    runs.flush(1);
    runs.playOut(0);
    EXPECT_EQ(written, expected);

    written.clear();
    RawSampleSink frame(2, fakeWrite);
    std::vector<int16_t> interleaved;
    for (int i = 0; i < 1152; ++i)
        for (int c = 0; c < 2; ++c) interleaved.push_back(sampleOf(c, i));
    // The count is per channel: 1152 here, for 2304 values.
    frame.putInterleaved(interleaved.data(), 2, 1152);
    frame.flush(1);
    frame.playOut(0);
    EXPECT_EQ(written, expected);
}

TEST_F(RawSampleSinkTest, NothingBeyondTheCapacityIsStored) {
    const int16_t run[40] = {};
    for (int channels : {1, 2}) {
        SetUp();
        RawSampleSink sink(channels, fakeWrite);
        // Goes 10 samples per channel past the capacity, which counts the samples of all channels
        // together. The calls after it then try both ways of adding to a full sink.
        putBlock(sink, channels, RawSampleSink::kCapacity / channels + 10);
        for (int c = 0; c < channels; ++c)
            for (int16_t sample : run) sink.putSample(c, sample);
        // The 40 values make 40 samples of one channel or 20 of two, so the run is never read past
        // its end.
        sink.putInterleaved(run, channels, 40 / channels);
        sink.flush(1);
        sink.playOut(0);
        EXPECT_EQ(written.size(), size_t(RawSampleSink::kCapacity) * 2) << channels;
    }
}

TEST(RawSampleSinkDeathTest, FailedWriteEndsTheProcess) {
    // The statement runs in a child process, so its exit does not end the test program; the
    // pattern is matched against what the child prints to standard error.
    EXPECT_EXIT(
        {
            RawSampleSink sink(1, failingWrite);
            sink.putSample(0, 1);
            sink.flush(1);
            sink.playOut(0);
        },
        ::testing::ExitedWithCode(1), "^write: No space left on device\n$");
}

}  // namespace
