// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "decoder/layer3_tables.h"
#include "layer3_test_support.h"

namespace {

using namespace layer3_test;

// Checks the decoder's stereo stage alone, without any bit stream decoding before it. StereoRig
// makes a decoder from a header with the wanted mode extension, then writes spectral values,
// positions and block type straight into its state. A test adjusts these, calls processStereo(0)
// and reads the two output channels. With left at 1 and right at 0, an output line tells which
// rule it went through: 1 and 0 mean it was passed on, 0.5 and 0.5 mean intensity at position 3.
constexpr int kLines = Layer3Decoder::kLines;

// A joint-stereo decoder (44.1 kHz MPEG-1 or 22.05 kHz LSF) whose granule 0 has
// left values of 1 and right values as the test sets them.
struct StereoRig {
    // The frame body is all zeros and is never decoded; only the header matters. Mode extension 1
    // turns on intensity stereo, 2 middle/side.
    StereoRig(int version, int modeExtension)
        : rig(makeFrame({version, 8, 0, FrameHeader::kJointStereo, modeExtension}, BitWriter())),
          probe(rig.probe()) {
        std::fill(left(), left() + kLines, 1.0f);
        std::fill(right(), right() + kLines, 0.0f);
    }
    float* left() { return probe.dequantized(0); }
    float* right() { return probe.dequantized(1); }
    ScaleFactors& positions() { return probe.scaleFactors(1); }
    void setAllPositions(int p) {
        std::fill(positions().longBands, positions().longBands + 23, p);
        for (auto& window : positions().shortBands) std::fill(window, window + 13, p);
    }
    void makeShort(bool mixed) {
        // Only the left channel's granule is changed, so the right one keeps its default block
        // type.
        GranuleInfo& g = probe.granule(0, 0);
        g.window_switching_flag = 1;
        g.block_type = 2;
        g.mixed_block_flag = mixed;
    }
    float outLeft(int line) { return probe.stereoOut(0)[line]; }
    float outRight(int line) { return probe.stereoOut(1)[line]; }
    // Whether the line came out as intensity (left and right from the left value 1).
    bool intensityLine(int line) { return outLeft(line) == 0.5f && outRight(line) == 0.5f; }

    // rig has to stay before probe, which is initialised from it and refers to its decoder.
    Layer3Rig rig;
    Layer3DecoderProbe probe;
};

TEST(Layer3Stereo, MiddleSide) {
    StereoRig s(1, 2);
    s.left()[10] = 3.0f;
    s.right()[10] = 1.0f;
    s.probe.processStereo(0);
    // Middle 3 and side 1 give (3 + 1) / sqrt(2) and (3 - 1) / sqrt(2).
    EXPECT_FLOAT_EQ(s.outLeft(10), 4.0f * 0.70710677f);
    EXPECT_FLOAT_EQ(s.outRight(10), 2.0f * 0.70710677f);
}

TEST(Layer3Stereo, Mpeg1LongBlockIntensityStartsAboveTheHighestRightLine) {
    StereoRig s(1, 1);
    s.setAllPositions(3);          // ratio 1: both sides l / 2
    s.positions().longBands[20] = 0;  // band 20 and band 21 after it: all to the right
    s.right()[99] = 2.0f;          // band 13 (lines 90..109) at 44.1 kHz
    s.probe.processStereo(0);
    for (int line : {0, 99, 109}) EXPECT_FALSE(s.intensityLine(line)) << line;
    for (int line : {110, 200, 341}) EXPECT_TRUE(s.intensityLine(line)) << line;
    for (int line : {342, 418, 575}) {
        EXPECT_EQ(s.outLeft(line), 0.0f) << line;
        EXPECT_EQ(s.outRight(line), 1.0f) << line;
    }

    // With no right value anywhere, intensity begins at the lowest line.
    StereoRig silent(1, 1);
    silent.setAllPositions(3);
    silent.probe.processStereo(0);
    EXPECT_TRUE(silent.intensityLine(0));
}

TEST(Layer3Stereo, Mpeg1IntensityPositions) {
    struct Case {
        int position;
        float left, right;
    } cases[] = {
        {0, 0.0f, 1.0f},
        {3, 0.5f, 0.5f},
        {6, 1.0f, 1.0e-11f},
        {7, 1.0f, 0.0f},  // not intensity-coded: left and right as they are
        {9, 1.0f, 0.0f},  // outside 0..6: the same
    };
    for (const Case& c : cases) {
        StereoRig s(1, 1);
        s.setAllPositions(c.position);
        s.probe.processStereo(0);
        EXPECT_FLOAT_EQ(s.outLeft(0), c.left) << c.position;
        // The tolerance is absolute and far below 1e-11, so position 6 has to yield that tiny
        // value and not a plain zero.
        EXPECT_NEAR(s.outRight(0), c.right, 1e-15) << c.position;
    }
}

TEST(Layer3Stereo, LsfIntensityFactors) {
    struct Case {
        int position, scaleIndex;
        float left, right;
    } cases[] = {
        {0, 0, 1.0f, 1.0f},
        {5, 0, std::pow(2.0f, -0.75f), 1.0f},
        {4, 1, 1.0f, 0.5f},
        {7, 0, 1.0f, 0.0f},  // not intensity-coded
    };
    for (const Case& c : cases) {
        StereoRig s(0, 1);
        s.setAllPositions(c.position);
        // The lowest bit of the right channel's scalefac_compress picks the step: 2^(-1/4) for 0,
        // 2^(-1/2) for 1. Odd positions lower the left side, even ones the right: position 5 gives
        // three steps of 2^(-1/4), position 4 two steps of 2^(-1/2), which is 0.5.
        s.probe.granule(0, 1).scalefac_compress = c.scaleIndex;
        s.probe.processStereo(0);
        EXPECT_FLOAT_EQ(s.outLeft(0), c.left) << c.position;
        EXPECT_FLOAT_EQ(s.outRight(0), c.right) << c.position;
    }
}

TEST(Layer3Stereo, ShortBlockIntensityStartsPerWindow) {
    auto firstLine = [](int band, int window) {
        const uint16_t* shortBands = kBandTables[3].shortBands;  // 44.1 kHz
        int width = shortBands[band + 1] - shortBands[band];
        // A short band's three windows lie one after the other: band 5 starts at 22 and is 8 wide,
        // so its window 1 starts at 3 * 22 + 8 = 74.
        return 3 * shortBands[band] + window * width;
    };
    for (bool mixed : {false, true}) {
        StereoRig s(1, 1);
        s.makeShort(mixed);
        s.setAllPositions(3);
        // Only window 1 gets a right value, so it alone has to wait until band 6; windows 0 and 2
        // use intensity from their lowest short band.
        s.right()[firstLine(5, 1) + 2] = 1.0f;
        s.probe.processStereo(0);
        int lowest = mixed ? 3 : 0;
        EXPECT_TRUE(s.intensityLine(firstLine(6, 1))) << mixed;
        EXPECT_FALSE(s.intensityLine(firstLine(5, 1))) << mixed;
        for (int window : {0, 2}) {
            EXPECT_TRUE(s.intensityLine(firstLine(lowest, window))) << mixed;
            EXPECT_TRUE(s.intensityLine(firstLine(12, window))) << mixed;  // band 12 as band 11
        }
        if (mixed) {
            EXPECT_FALSE(s.intensityLine(firstLine(2, 0)));
            EXPECT_FALSE(s.intensityLine(0));  // the long part: band 7 and below keep L/R
        }
    }
}

}  // namespace
