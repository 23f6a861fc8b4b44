// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "layer3_test_support.h"

namespace {

using namespace layer3_test;

constexpr double kPi = 3.14159265358979323846;

// Types 1 and 3 mirror each other, window(3, i) == window(1, 35 - i). Type 1 rises over 18
// samples, stays at 1 for samples 18..23, falls along the second half of the short sine and is
// zero from 30 on. Type 2 never gets here: imdctByFormula windows its short transforms itself.
double window(int blockType, int i) {
    auto longSine = [](int n) { return std::sin(kPi / 36 * (n + 0.5)); };
    auto shortSine = [](int n) { return std::sin(kPi / 12 * (n + 0.5)); };
    switch (blockType) {
    case 1:
        return i < 18 ? longSine(i) : i < 24 ? 1.0 : i < 30 ? shortSine(i - 18) : 0.0;
    case 3:
        return i < 6 ? 0.0 : i < 12 ? shortSine(i - 6) : i < 18 ? 1.0 : longSine(i);
    default:
        return longSine(i);
    }
}

// The inverse MDCT and its windows straight from their definitions.
std::vector<double> imdctByFormula(const float* in, int blockType) {
    std::vector<double> out(36, 0.0);
    if (blockType != 2) {
        for (int i = 0; i < 36; ++i) {
            double sum = 0;
            for (int k = 0; k < 18; ++k) sum += in[k] * std::cos(kPi / 72 * (2 * i + 1 + 18) * (2 * k + 1));
            out[i] = window(blockType, i) * sum;
        }
        return out;
    }
    // The three short transforms take interleaved coefficients and overlap by six samples, so the
    // output is added, not assigned. Window 1, for example, reads in[1], in[4] up to in[16] and
    // covers samples 12..23. Samples 0..5 and 30..35 stay zero.
    for (int w = 0; w < 3; ++w)
        for (int i = 0; i < 12; ++i) {
            double sum = 0;
            for (int k = 0; k < 6; ++k) sum += in[w + 3 * k] * std::cos(kPi / 24 * (2 * i + 1 + 6) * (2 * k + 1));
            out[6 + 6 * w + i] += sum * std::sin(kPi / 12 * (i + 0.5));
        }
    return out;
}

TEST(Layer3Imdct, EqualsTheFormulaForEveryBlockTypeInEveryLane) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (int blockType = 0; blockType < 4; ++blockType) {
        for (int trial = 0; trial < 20; ++trial) {
            float in[4][18];
            Float4 lanes[18];
            for (int k = 0; k < 18; ++k) {
                for (int lane = 0; lane < 4; ++lane) in[lane][k] = value(random);
                // Each lane carries its own random block, so a value leaking from one lane to
                // another would miss the formula's result.
                lanes[k] = Float4{in[0][k], in[1][k], in[2][k], in[3][k]};
            }
            Float4 out[36];
            Layer3DecoderProbe::imdct(lanes, out, blockType);
            for (int lane = 0; lane < 4; ++lane) {
                std::vector<double> expected = imdctByFormula(in[lane], blockType);
                for (int i = 0; i < 36; ++i)
                    ASSERT_NEAR(out[i][lane], expected[i], 1e-5)
                        << "type " << blockType << " lane " << lane << " i " << i;
            }
        }
    }
}

// All lines start at exactly 1.0f, so a line that the butterflies touch shows itself by no longer
// being 1.0f.
TEST(Layer3Imdct, MixedBlockHasOneAliasBoundary) {
    Layer3Rig rig(makeFrame({1, 9, 0, FrameHeader::kSingleChannel, 0}, BitWriter()));
    Layer3DecoderProbe probe = rig.probe();
    GranuleInfo& g = probe.granule(0, 0);
    g.window_switching_flag = 1;
    g.block_type = 2;
    g.mixed_block_flag = 1;
    float* values = probe.granuleBuffer();
    std::fill(values, values + Layer3Decoder::kLines, 1.0f);
    // 32 subbands of 18 lines span the whole granule, so a butterfly wrongly applied at a boundary
    // above the first would show too.
    probe.activeSubbands() = 32;
    probe.antialias(0, 0);
    // Boundary 1 mixes lines 10..17 with 18..25; no other line moves.
    for (int line = 0; line < Layer3Decoder::kLines; ++line) {
        bool mixedLine = line >= 10 && line < 26;
        EXPECT_EQ(values[line] != 1.0f, mixedLine) << line;
    }
}

}  // namespace
