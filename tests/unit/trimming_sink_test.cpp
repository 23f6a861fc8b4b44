// SPDX-License-Identifier: MIT
#include "output/trimming_sink.h"

#include "test_support.h"

namespace {

// What reached the sink behind: one interleaved block per flush.
struct Blocks {
    std::vector<std::vector<int16_t>> flushed;
    std::vector<int16_t> pending;
    int discards = 0;
    bool stopping = false;
    int playOuts = 0;
};

class BlockSink : public SampleSink {
public:
    explicit BlockSink(Blocks& blocks) : blocks_(blocks) {}
    void putSample(int, int16_t sample) override { blocks_.pending.push_back(sample); }
    void flush(int) override {
        blocks_.flushed.push_back(blocks_.pending);
        blocks_.pending.clear();
    }
    void discard() override { ++blocks_.discards; }
    void setStopping() override { blocks_.stopping = true; }
    bool playOut(uint32_t) override { return ++blocks_.playOuts > 1; }

private:
    Blocks& blocks_;
};

// Frames of 4 samples per channel; sample values are their positions (left) and their
// negatives (right).
void putFrame(TrimmingSink& sink, uint64_t frame, int channels) {
    std::vector<int16_t> samples;
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < channels; ++c) samples.push_back(int16_t((c ? -1 : 1) * int(frame * 4 + uint64_t(i))));
    sink.setPosition(frame * 4);
    sink.putInterleaved(samples.data(), channels, 4);
    sink.flush(1);
}

std::vector<int16_t> positions(int from, int to, int channels) {
    std::vector<int16_t> values;
    for (int p = from; p < to; ++p)
        for (int c = 0; c < channels; ++c) values.push_back(int16_t(c ? -p : p));
    return values;
}

TEST(TrimmingSink, KeepsTheWindowInFrameSizedBlocks) {
    for (int channels : {1, 2}) {
        Blocks blocks;
        {
            TrimmingSink sink(std::make_unique<BlockSink>(blocks), channels, 4, 6, 5);
            for (uint64_t frame = 0; frame < 6; ++frame) putFrame(sink, frame, channels);
            // Positions 6..23 so far: three whole blocks go on; what is left may yet be
            // the last five of the stream.
            ASSERT_EQ(blocks.flushed.size(), 3u);
            for (const auto& block : blocks.flushed) EXPECT_EQ(block.size(), size_t(4 * channels));
        }
        ASSERT_EQ(blocks.flushed.size(), 4u) << channels;
        std::vector<int16_t> all;
        for (const auto& block : blocks.flushed) all.insert(all.end(), block.begin(), block.end());
        EXPECT_EQ(all, positions(6, 19, channels)) << channels;
    }
}

// A seek back or forward: the start follows the positions of the frames; the end is
// the stream's end.
TEST(TrimmingSink, PositionsAfterASeekAndSamplesOneByOne) {
    Blocks blocks;
    {
        TrimmingSink sink(std::make_unique<BlockSink>(blocks), 2, 4, 2, 2);
        putFrame(sink, 0, 2);
        sink.discard();
        EXPECT_EQ(blocks.discards, 1);
        putFrame(sink, 2, 2);  // positions 8..11
        sink.setPosition(1);  // 2 and 3 kept, then dropped as the stream's last two
        for (int16_t p = 1; p < 4; ++p) {
            sink.putSample(0, p);
            sink.putSample(1, int16_t(-p));
        }
    }
    std::vector<int16_t> all;
    for (const auto& block : blocks.flushed) all.insert(all.end(), block.begin(), block.end());
    EXPECT_EQ(all, positions(8, 12, 2));
}

// At the end of the stream the play-out hands on all but the padding, then waits for
// the sink behind as often as it is asked to.
TEST(TrimmingSink, PlayOutHandsOnAllButThePadding) {
    Blocks blocks;
    TrimmingSink sink(std::make_unique<BlockSink>(blocks), 1, 4, 0, 3);
    for (uint64_t frame = 0; frame < 3; ++frame) putFrame(sink, frame, 1);
    EXPECT_EQ(blocks.flushed.size(), 2u);  // 8 passed on, 4 held
    EXPECT_FALSE(sink.playOut(10));
    EXPECT_TRUE(sink.playOut(10));
    EXPECT_EQ(blocks.playOuts, 2);
    std::vector<int16_t> all;
    for (const auto& block : blocks.flushed) all.insert(all.end(), block.begin(), block.end());
    EXPECT_EQ(all, positions(0, 9, 1));
}

TEST(TrimmingSink, StoppingDropsWhatIsHeld) {
    Blocks blocks;
    {
        TrimmingSink sink(std::make_unique<BlockSink>(blocks), 1, 4, 0, 0);
        putFrame(sink, 0, 1);
        putFrame(sink, 1, 1);
        sink.setPosition(8);
        int16_t two[] = {8, 9};
        sink.putInterleaved(two, 1, 2);
        sink.setStopping();
    }
    EXPECT_TRUE(blocks.stopping);
    EXPECT_EQ(blocks.flushed.size(), 2u);
}

}  // namespace

// The join of two trimmed streams: the first's held samples, but its padding, go on
// ahead of the second's, and every block handed on is whole.
TEST(TrimmingSink, HandedOverTheHeldSamplesGoOnBeforeTheNextStream) {
    Blocks blocks;
    std::vector<int16_t> held;
    {
        TrimmingSink first(std::make_unique<BlockSink>(blocks), 1, 4, 1, 2);
        first.setPosition(0);
        for (int16_t s = 0; s < 8; ++s) first.putSample(0, s);
        first.flush(1);
        auto inner = first.handOver(held);
        EXPECT_EQ(held, (std::vector<int16_t>{5}));  // 1..4 went on, 6 and 7 are padding
        TrimmingSink next(std::move(inner), 1, 4, 0, 0);
        next.carry(held);
        next.setPosition(0);
        for (int16_t s = 10; s < 17; ++s) next.putSample(0, s);
        next.flush(1);
        next.playOut(0);
    }
    EXPECT_EQ(blocks.flushed, (std::vector<std::vector<int16_t>>{
                                   {1, 2, 3, 4}, {5, 10, 11, 12}, {13, 14, 15, 16}}));
}
