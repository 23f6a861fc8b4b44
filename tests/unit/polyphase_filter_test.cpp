// SPDX-License-Identifier: MIT
#include "decoder/polyphase_filter.h"

#include <cmath>
#include <limits>
#include <random>

#include "decoder/sample_conversion.h"
#include "decoder/synthesis_window.h"
#include "layer12_decoding.h"
#include "platform/processor_features.h"
#include "support/subband_input_filter.h"
#include "test_support.h"

namespace {

// The synthesis filter as the standard writes it: the full matrixing into a shifted
// 1024-value V history, the 512-value U vector and the window, in double precision.
class DirectSynthesis {
public:
    explicit DirectSynthesis(double scale) : scale_(scale) {}

    // Returns the 32 outputs of one slot, neither rounded nor clipped. The history carries over
    // from call to call, so slots must come in the same order as the tested filter gets them.
    std::vector<double> slot(const double (&samples)[32]) {
        // The two ranges overlap with the target higher up, so the copy runs from the end; a
        // forward copy would overwrite values not yet moved.
        std::copy_backward(v_, v_ + 1024 - 64, v_ + 1024);
        const double pi = std::acos(-1.0);
        for (int i = 0; i < 64; ++i) {
            // After the shift, the first 64 places still hold the previous slot's values, so each
            // is cleared before the sum.
            v_[i] = 0;
            for (int k = 0; k < 32; ++k) v_[i] += std::cos((16 + i) * (2 * k + 1) * pi / 64) * samples[k];
        }
        std::vector<double> out(32, 0.0);
        for (int j = 0; j < 32; ++j)
            for (int i = 0; i < 16; ++i) {
                // For i = 2 and i = 3, m is 1 and the reads start at v_[128] and v_[224]. The
                // highest index, at i = 15 and j = 31, is 896 + 96 + 31 = 1023, the last element.
                int m = i / 2;
                double u = i % 2 == 0 ? v_[128 * m + j] : v_[128 * m + 96 + j];
                out[j] += u * kSynthesisWindow[j + 32 * i] * scale_;
            }
        return out;
    }

private:
    double scale_;
    // Sixteen vectors of 64 values, the newest first; all zeros stand for the silence before the
    // first slot.
    double v_[1024] = {};
};

// The value sits among zeros at index 2, so the result also depends on the conversion keeping each
// sample in its place.
int16_t convert(float x) {
    float values[4] = {0, 0, x, 0};
    int16_t out[4];
    toSamples(values, 1.0f, out, 4);
    return out[2];
}

TEST(SampleConversion, RoundsHalvesAwayFromZeroAndClips) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float x;
        int16_t expected;
    } cases[] = {
        {0.0f, 0},        {-0.0f, 0},          {0.5f, 1},           {2.5f, 3},
        {-0.5f, -1},      {-2.5f, -3},         {1.4f, 1},           {-1.4f, -1},
        {32766.5f, 32767}, {32767.0f, 32767},  {32767.2f, 32767},   {1e9f, 32767},
        {inf, 32767},     {-32767.4f, -32767}, {-32767.5f, -32768}, {-32768.0f, -32768},
        {-1e9f, -32768},  {-inf, -32768},
        {std::numeric_limits<float>::quiet_NaN(), 32767},
    };
    for (const Case& c : cases) EXPECT_EQ(convert(c.x), c.expected) << c.x;
}

TEST(PolyphaseFilter, MatchesTheDirectMatrixingAndWindowing) {
    const float scale = 32768.0f;
    SubbandInputFilter filter(1, scale);
    DirectSynthesis direct(scale);
    MemorySink sink(2);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-0.6f, 0.6f);
    // Forty slots are more than the 16 the history spans, so values are also checked after the
    // oldest ones have dropped out.
    for (int slot = 0; slot < 40; ++slot) {
        double samples[32] = {};
        // Sub-bands left unset (every third one here, all of them in some slots) are 0.
        for (int sb = 0; sb < 32; ++sb) {
            // A skipped sub-band is not passed to the filter at all, so a value left from the slot
            // before would show. Sub-band 0, for instance, is skipped in slot 0 and fed in slots 1
            // and 2.
            if (slot % 7 == 3 || (sb + slot) % 3 == 0) continue;
            float v = value(random);
            samples[sb] = v;
            filter.inputSample(v, sb);
        }
        filter.computeSamples(sink);
        std::vector<double> expected = direct.slot(samples);
        // Stops the test on a wrong count, since the loop below indexes the pending samples.
        ASSERT_EQ(sink.pendingSamples(1), 32u * (slot + 1));
        for (int j = 0; j < 32; ++j) {
            double reference = std::clamp(expected[j], -32768.0, 32767.0);
            // Rounding to an integer accounts for up to 0.5; the other 0.02 is left for float
            // against double arithmetic.
            EXPECT_NEAR(sink.pending(1)[32 * slot + j], reference, 0.52) << slot << " " << j;
        }
    }
    EXPECT_EQ(sink.pendingSamples(0), 0u);  // every sample is reported on the filter's channel
}

// The AVX windowing sums the same products in the same order as the SSE2 one, so the
// two give the same samples, clipped ones included.
TEST(PolyphaseFilter, AvxWindowingGivesTheSamplesOfTheSse2One) {
    if (!platform::avxUsable()) GTEST_SKIP() << "the processor has no AVX";
    std::vector<int16_t> samples[2];
    for (bool avx : {false, true}) {
        PolyphaseFilter filter(32768.0f, avx);
        // Seeded anew in each pass, so both filters get identical input.
        std::mt19937 random(5);
        std::uniform_real_distribution<float> value(-1.5f, 1.5f);
        for (int slot = 0; slot < 100; ++slot) {
            float input[32];
            for (float& x : input) x = value(random);
            int16_t out[32];
            filter.computeSlot(input, out);
            // The flag serves as the index: false is 0 for SSE2, true is 1 for AVX.
            samples[avx].insert(samples[avx].end(), out, out + 32);
        }
    }
    EXPECT_EQ(samples[0], samples[1]);
}

TEST(PolyphaseFilter, ResetGivesSilenceAndAFreshStart) {
    MemorySink first(1), second(1);
    SubbandInputFilter used(0, 32768.0f), fresh(0, 32768.0f);
    for (int slot = 0; slot < 20; ++slot) {
        used.inputSample(0.9f, slot % 32);
        used.computeSamples(first);
    }
    used.reset();
    used.computeSamples(first);
    for (int j = 0; j < 32; ++j) EXPECT_EQ(first.pending(0)[20 * 32 + j], 0) << j;
    for (int slot = 0; slot < 18; ++slot) {
        for (SubbandInputFilter* filter : {&used, &fresh}) filter->inputSample(0.3f - 0.01f * slot, slot);
        used.computeSamples(first);
        fresh.computeSamples(second);
    }
    // The first sink holds 20 + 1 + 18 slots, of which the last 18 are compared. The silent slot
    // after the reset was not given to the fresh filter, so it must leave no trace either.
    std::vector<int16_t> afterReset(first.pending(0).end() - 18 * 32, first.pending(0).end());
    EXPECT_EQ(afterReset, second.pending(0));
}

}  // namespace
