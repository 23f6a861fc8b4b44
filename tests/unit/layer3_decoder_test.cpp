// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "layer3_test_support.h"
#include "player/decode_thread.h"
#include "player/decoder_control.h"

namespace {

using namespace layer3_test;

std::vector<int16_t> readPcm(const std::string& path) {
    std::vector<uint8_t> bytes = readWholeFile(path);
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return samples;
}

std::vector<int16_t> interleaved(const RecordingSink& sink) {
    if (sink.samples[1].empty()) return sink.samples[0];
    std::vector<int16_t> out;
    for (size_t i = 0; i < sink.samples[0].size(); ++i) {
        out.push_back(sink.samples[0][i]);
        out.push_back(sink.samples[1][i]);
    }
    return out;
}

TEST(Layer3Decoder, ChannelRangeBySelection) {
    struct Case {
        int mode, channelSelect, first, last;
    } cases[] = {
        {FrameHeader::kStereo, 0, 0, 1}, {FrameHeader::kStereo, 1, 0, 0}, {FrameHeader::kStereo, 2, 1, 1},
        {FrameHeader::kStereo, 3, 0, 0}, {FrameHeader::kSingleChannel, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Layer3Rig rig(makeFrame({1, 9, 0, c.mode, 0}, BitWriter()), c.channelSelect);
        Layer3DecoderProbe probe = rig.probe();
        EXPECT_EQ(probe.firstChannel(), c.first) << c.mode << " " << c.channelSelect;
        EXPECT_EQ(probe.lastChannel(), c.last) << c.mode << " " << c.channelSelect;
    }
}

// -l and -r give the channels of the stereo decode, both to filter 0; -m their
// average within rounding wherever neither channel is near clipping.
TEST(Layer3Decoder, ChannelSelectionOnAStereoStream) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    std::vector<uint8_t> bytes = readWholeFile(vectorPath("l3-hecommon.bit"));
    Layer3Rig both(bytes, 0), left(bytes, 1), right(bytes, 2), mixed(bytes, 3);
    for (Layer3Rig* rig : {&both, &left, &right, &mixed}) rig->decodeAll();

    EXPECT_EQ(both.sink.samples[0].size(), 30u * 1152);
    EXPECT_EQ(left.sink.samples[0], both.sink.samples[0]);
    EXPECT_EQ(right.sink.samples[0], both.sink.samples[1]);
    EXPECT_TRUE(left.sink.samples[1].empty() && right.sink.samples[1].empty() && mixed.sink.samples[1].empty());
    ASSERT_EQ(mixed.sink.samples[0].size(), both.sink.samples[0].size());
    int compared = 0;
    for (size_t i = 0; i < mixed.sink.samples[0].size(); ++i) {
        int l = both.sink.samples[0][i], r = both.sink.samples[1][i];
        if (std::abs(l) > 32000 || std::abs(r) > 32000) continue;
        ASSERT_LE(std::abs(2 * mixed.sink.samples[0][i] - (l + r)), 2) << "sample " << i;
        ++compared;
    }
    EXPECT_GT(compared, 30000);
}

// Decoding from the second frame header on (as after a seek) matches its reference:
// the first two frames lack their main data, the overlap starts empty.
TEST(Layer3Decoder, DecodingFromAFrameInsideTheReservoir) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    std::vector<uint8_t> bytes = readWholeFile(vectorPath("l3-sin1k0db.bit"));
    Layer3Rig rig(std::vector<uint8_t>(bytes.begin() + 633, bytes.end()));
    rig.decodeAll();
    std::vector<int16_t> out = interleaved(rig.sink);
    std::vector<int16_t> reference = readPcm(vectorPath("l3-sin1k0db_ofs633.pcm"));
    ASSERT_GE(out.size(), reference.size());
    double squares = 0;
    int worst = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        int d = out[i] - reference[i];
        squares += double(d) * d;
        worst = std::max(worst, std::abs(d));
    }
    EXPECT_LT(std::sqrt(squares / reference.size()), 0.2887);
    EXPECT_LE(worst, 2);
}

// Where each frame of a file begins, then the file's end.
std::vector<size_t> frameOffsets(const std::vector<uint8_t>& bytes) {
    MpegStream stream(std::make_unique<platform::MemoryFile>(bytes));
    FrameHeader header;
    FrameChecksum* checksum = nullptr;
    std::vector<size_t> offsets;
    while (header.readHeader(stream, checksum)) offsets.push_back(stream.headerOffset());
    offsets.push_back(bytes.size());
    return offsets;
}

// Counts the samples the decode thread puts, in a counter that outlives the sink.
class CountingSink : public SampleSink {
public:
    explicit CountingSink(long& count) : count_(count) {}
    void putSample(int, int16_t) override { ++count_; }
    void flush(int) override {}
    void discard() override {}
    void setStopping() override {}

private:
    long& count_;
};

long samplesCounted = 0;
SampleSink* makeCountingSink(const PcmFormat&, DecoderControl&) { return new CountingSink(samplesCounted); }

// Layer III, then Layer II, then Layer III again in one stream: the Layer III decoder is
// made on the first Layer III frame, dropped on the Layer II frames and made anew.
TEST(Layer3Decoder, DecodeThreadFollowsLayerChanges) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    std::vector<uint8_t> si = readWholeFile(vectorPath("l3-si.bit"));
    std::vector<uint8_t> layer3(si.begin(), si.begin() + frameOffsets(si)[10]);
    std::vector<uint8_t> layer2 = readWholeFile(fixturePath("encoded/twolame-44100-m.mp2"));
    const long layer2Frames = long(frameOffsets(layer2).size()) - 1;
    std::vector<uint8_t> bytes = layer3;
    bytes.insert(bytes.end(), layer2.begin(), layer2.end());
    bytes.insert(bytes.end(), layer3.begin(), layer3.end());

    MpegStream stream(std::make_unique<platform::MemoryFile>(bytes));
    FrameHeader header;
    FrameChecksum* checksum = nullptr;
    ASSERT_TRUE(header.readHeader(stream, checksum));
    DecoderControl control;
    control.stream = &stream;
    control.header = &header;
    control.waveSinkFactory = makeCountingSink;
    samplesCounted = 0;
    EXPECT_EQ(DecodeThreadProc(&control), 0);
    EXPECT_EQ(samplesCounted, (10 + layer2Frames + 10) * 1152L);
}

}  // namespace
