// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "decoder/layer3_tables.h"
#include "layer3_test_support.h"

namespace {

using namespace layer3_test;

// A mono MPEG-1 44.1 kHz decoder with granule 0 ready for requantisation.
struct RequantizeRig {
    // A global gain of 210 scales by 2^0, so a test sees just the effect of the fields it changes.
    // The nonzero count must cover all lines, since those past it come out as zero whatever the
    // buffer holds.
    RequantizeRig() : rig(makeFrame({1, 9, 0, FrameHeader::kSingleChannel, 0}, BitWriter())), probe(rig.probe()) {
        granule().global_gain = 210;
        probe.nonzeroCount(0) = Layer3Decoder::kLines;
    }
    GranuleInfo& granule() { return probe.granule(0, 0); }
    ScaleFactors& factors() { return probe.scaleFactors(0); }
    // The buffer holds signed |q|^(4/3), as Huffman decoding leaves it, and not q itself;
    // requantisation then has just the gains to apply.
    void setAll(int q) { std::fill(probe.powered(), probe.powered() + Layer3Decoder::kLines, poweredValue(q)); }
    // Runs the requantisation itself, so all granule fields and factors must be set before the
    // call.
    float at(int line) {
        probe.requantize(0, 0);
        return probe.dequantized(0)[line];
    }

    // Must stay declared before probe: members are initialised in declaration order, and probe is
    // made from rig.
    Layer3Rig rig;
    Layer3DecoderProbe probe;
};

// The expected value is the signed |q|^(4/3) * 2^((global_gain - 210) / 4) * 2^(-s * (factor +
// pre)), where s is 0.5, or 1 with scalefac_scale, and pre is the band's preflag addition. Gain
// 214 gives 2^1 = 2; factor 3 with scalefac_scale gives 2^-3 = 0.125; band 20 has pre 2, hence
// 2^-2 = 0.25.
TEST(Layer3Requantize, LongBlockValues) {
    struct Case {
        const char* name;
        int globalGain, scalefacScale, preflag, band, factor, q;
        float expected;
    } cases[] = {
        {"1", 210, 0, 0, 0, 0, 1, 1.0f},
        {"2^(4/3)", 210, 0, 0, 0, 0, 2, 2.5198421f},
        {"8^(4/3)", 210, 0, 0, 0, 0, 8, 16.0f},
        {"negative", 210, 0, 0, 0, 0, -8, -16.0f},
        {"global gain 214", 214, 0, 0, 0, 0, 1, 2.0f},
        {"factor 3", 210, 0, 0, 0, 3, 1, std::pow(2.0f, -1.5f)},
        {"factor 3, scalefac_scale", 210, 1, 0, 0, 3, 1, 0.125f},
        {"preflag band 11", 210, 0, 1, 11, 0, 1, std::pow(2.0f, -0.5f)},
        {"preflag band 15", 210, 0, 1, 15, 0, 1, 0.5f},
        {"preflag band 17", 210, 0, 1, 17, 0, 1, std::pow(2.0f, -1.5f)},
        {"preflag band 20, scalefac_scale", 210, 1, 1, 20, 0, 1, 0.25f},
        {"escape 8200", 210, 0, 0, 0, 0, 8200, float(std::pow(8200.0, 4.0 / 3.0))},
    };
    // Gives the first line of each band, the one line that a case checks. The table has to fit the
    // rig's sampling rate, or the line could fall in a band whose factor was not set.
    const uint16_t* longBands = kBandTables[3].longBands;
    for (const Case& c : cases) {
        RequantizeRig r;
        r.granule().global_gain = c.globalGain;
        r.granule().scalefac_scale = c.scalefacScale;
        r.granule().preflag = c.preflag;
        r.factors().longBands[c.band] = c.factor;
        r.setAll(c.q);
        EXPECT_FLOAT_EQ(r.at(longBands[c.band]), c.expected) << c.name;
    }
}

TEST(Layer3Requantize, ShortAndMixedBlocksScaleByWindow) {
    RequantizeRig s;
    s.granule().window_switching_flag = 1;
    s.granule().block_type = 2;
    // Factor 2 halves window 1 and a subblock gain of 1 divides it by 4, which makes 0.125; the
    // other windows keep 1.0.
    s.factors().shortBands[1][0] = 2;
    s.granule().subblock_gain[1] = 1;
    s.setAll(1);
    s.probe.requantize(0, 0);
    // Band 0 at 44.1 kHz: window 0 is lines 0..3, window 1 lines 4..7, window 2 8..11.
    for (int line = 0; line < 12; ++line)
        EXPECT_FLOAT_EQ(s.probe.dequantized(0)[line], line >= 4 && line < 8 ? 0.125f : 1.0f) << line;

    RequantizeRig m;
    m.granule().window_switching_flag = 1;
    m.granule().block_type = 2;
    m.granule().mixed_block_flag = 1;
    m.factors().longBands[7] = 2;
    m.factors().shortBands[1][3] = 2;
    m.factors().shortBands[2][3] = 4;
    m.setAll(1);
    m.probe.requantize(0, 0);
    const float* out = m.probe.dequantized(0);
    for (int line = 30; line < 36; ++line) EXPECT_FLOAT_EQ(out[line], 0.5f) << line;  // long band 7
    for (int line = 36; line < 48; ++line)  // short band 3: three windows of 4 lines
        EXPECT_FLOAT_EQ(out[line], line < 40 ? 1.0f : line < 44 ? 0.5f : 0.25f) << line;
}

TEST(Layer3Requantize, LinesPastTheDecodedCountAreZero) {
    RequantizeRig r;
    r.setAll(5);
    // Overrides the full count set by the rig while the buffer still holds nonzero values, so they
    // must not reach the output.
    r.probe.nonzeroCount(0) = 0;
    r.probe.requantize(0, 0);
    const float* out = r.probe.dequantized(0);
    EXPECT_TRUE(std::all_of(out, out + Layer3Decoder::kLines, [](float v) { return v == 0.0f; }));
}

}  // namespace
