// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "layer3_test_support.h"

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
    REQUIRE_VECTORS();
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
    REQUIRE_VECTORS();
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

}  // namespace
