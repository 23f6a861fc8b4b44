// SPDX-License-Identifier: MIT
// Hybrid synthesis: short-block reordering, alias reduction, and the inverse MDCT
// with windowing and overlap-add.
#include <algorithm>
#include <cmath>

#include "decoder/float4.h"
#include "decoder/layer3_decoder.h"
#include "decoder/layer3_tables.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kLongInputs = 18;
constexpr int kShortInputs = 6;

// The DCT-IV line that output i of the 36-point inverse MDCT unfolds from.
constexpr int unfoldedLine(int i) { return i < 9 ? i + 9 : i < 27 ? 26 - i : i - 27; }

// The 36-point inverse MDCT of 18 values is an 18-point DCT-IV X unfolded:
// out[i] = X[i + 9] for i < 9, -X[26 - i] for 9..26, -X[i - 27] for 27..35; the
// 12-point one of 6 values likewise: y[i] = Z[i + 3], -Z[8 - i], -Z[i - 9].
//
// A DCT-IV of N points, X[n] = sum x[k] cos(pi (2n+1)(2k+1) / 4N), equals
// sum y[m] cos(pi (2n+1) m / 2N) / (2 cos(pi (2n+1) / 4N)) with y[m] = x[m] + x[m-1]:
// a DCT-III. For N = 18 its even inputs form a 9-point DCT-III and its odd inputs a
// 9-point DCT-IV (again a DCT-III by the same step); the halves give X[n] and
// X[17 - n] from their sum and difference.
//
// Four sub-bands are transformed at once, one in each lane, so every constant is
// held in all four lanes.
struct TransformTables {
    Float4 cos18[9];             // [k] = cos(k pi / 18)
    Float4 oddScale[9];          // 1 / (2 cos(pi (2n+1) / 36))
    Float4 dct6[kShortInputs][kShortInputs];  // [n][k] = cos(pi/24 (2n+1)(2k+1))
    Float4 shortWindow[12];
    // The long windows with the unfolding's sign and the DCT-IV's last scale
    // 1 / (2 cos(pi (2n+1) / 72)) of the line each output comes from.
    Float4 longWindow[4][36];
    uint16_t reorder[kFrequencyIndices][Layer3Decoder::kLines];  // source line of each reordered line

    [[gnu::cold]] TransformTables() {
        for (int k = 0; k < 9; ++k) cos18[k] = splat(std::cos(kPi * k / 18));
        for (int n = 0; n < 9; ++n) oddScale[n] = splat(0.5 / std::cos(kPi * (2 * n + 1) / 36));
        for (int n = 0; n < kShortInputs; ++n)
            for (int k = 0; k < kShortInputs; ++k) dct6[n][k] = splat(std::cos(kPi / 24 * (2 * n + 1) * (2 * k + 1)));
        float window[4][36];
        fillWindows(window);
        for (int i = 0; i < 12; ++i) shortWindow[i] = splat(window[2][i]);
        for (int type = 0; type < 4; ++type)
            for (int i = 0; i < 36; ++i) {
                const int n = unfoldedLine(i);
                const double scale = 0.5 / std::cos(kPi * (2 * n + 1) / 72);
                longWindow[type][i] = splat((i < 9 ? scale : -scale) * window[type][i]);
            }
        for (int f = 0; f < kFrequencyIndices; ++f) fillReorder(kBandTables[f], reorder[f]);
    }

    static Float4 splat(double value) { return Float4{} + static_cast<float>(value); }

    static void fillWindows(float (&window)[4][36]) {
        auto longSine = [](int i) { return static_cast<float>(std::sin(kPi / 36 * (i + 0.5))); };
        auto shortSine = [](int i) { return static_cast<float>(std::sin(kPi / 12 * (i + 0.5))); };
        for (int i = 0; i < 36; ++i) {
            window[0][i] = longSine(i);
            window[1][i] = i < 18 ? longSine(i) : i < 24 ? 1.0f : i < 30 ? shortSine(i - 18) : 0.0f;
            window[3][i] = i < 6 ? 0.0f : i < 12 ? shortSine(i - 6) : i < 18 ? 1.0f : longSine(i);
            window[2][i] = i < 12 ? shortSine(i) : 0.0f;  // one short window
        }
    }

    static void fillReorder(const BandTable& table, uint16_t* source) {
        for (int band = 0; band < 13; ++band) {
            const int start = 3 * table.shortBands[band];
            const int width = table.shortBands[band + 1] - table.shortBands[band];
            for (int f = 0; f < width; ++f)
                for (int w = 0; w < 3; ++w) source[start + 3 * f + w] = static_cast<uint16_t>(start + w * width + f);
        }
    }
};

const TransformTables& tables() {
    static const TransformTables instance;
    return instance;
}

// out[n] = sum over m of in[m] cos(pi (2n+1) m / 18), n = 0..8. Lines n and 8 - n
// share the terms: even m add the same, odd m the same with the sign turned. Each
// angle (2n+1) m pi / 18 folds onto some cos(k pi / 18), up to its sign: m = 6 gives
// 1/2 or -1, m = 3 cos(pi/6) or 0, line 1 needs only those two and line 4 none.
void dct3of9(const TransformTables& t, const Float4* in, Float4* out) {
    const Float4 c1 = t.cos18[1], c2 = t.cos18[2], c3 = t.cos18[3], c4 = t.cos18[4];
    const Float4 c5 = t.cos18[5], c7 = t.cos18[7], c8 = t.cos18[8];
    const Float4 half = Float4{} + 0.5f;
    const Float4 a = in[0] + in[6] * half;  // lines 0, 2, 3
    const Float4 b = in[0] - in[6];         // lines 1, 4
    const Float4 even0 = a + in[2] * c2 + in[4] * c4 + in[8] * c8;
    const Float4 even2 = a - in[2] * c8 - in[4] * c2 + in[8] * c4;
    const Float4 even3 = a - in[2] * c4 + in[4] * c8 - in[8] * c2;
    const Float4 rest = in[2] - in[4] - in[8];
    const Float4 even1 = b + rest * half;
    const Float4 s = in[3] * c3;
    const Float4 odd0 = in[1] * c1 + s + in[5] * c5 + in[7] * c7;
    const Float4 odd2 = in[1] * c5 - s - in[5] * c7 + in[7] * c1;
    const Float4 odd3 = in[1] * c7 - s + in[5] * c1 - in[7] * c5;
    const Float4 odd1 = (in[1] - in[5] - in[7]) * c3;
    out[0] = even0 + odd0;
    out[8] = even0 - odd0;
    out[1] = even1 + odd1;
    out[7] = even1 - odd1;
    out[2] = even2 + odd2;
    out[6] = even2 - odd2;
    out[3] = even3 + odd3;
    out[5] = even3 - odd3;
    out[4] = b - rest;
}

// The 18-point DCT-IV but for its last scale, which the long windows carry.
void dct4of18(const TransformTables& t, const Float4* x, Float4* out) {
    Float4 even[9], odd[9];
    even[0] = x[0];
    odd[0] = x[1] + x[0];
    for (int j = 1; j < 9; ++j) {
        even[j] = x[2 * j] + x[2 * j - 1];
        odd[j] = (x[2 * j + 1] + x[2 * j]) + (x[2 * j - 1] + x[2 * j - 2]);
    }
    Float4 evenOut[9], oddOut[9];
    dct3of9(t, even, evenOut);
    dct3of9(t, odd, oddOut);
    for (int n = 0; n < 9; ++n) {
        const Float4 o = oddOut[n] * t.oddScale[n];
        out[n] = evenOut[n] + o;
        out[17 - n] = evenOut[n] - o;
    }
}

// The 6-point DCT-IV of every third input from first.
void dct4of6(const TransformTables& t, const Float4* in, Float4* out) {
    Float4 x[kShortInputs];
    for (int k = 0; k < kShortInputs; ++k) x[k] = in[3 * k];
    for (int n = 0; n < kShortInputs; ++n) {
        Float4 sum = {};
        for (int k = 0; k < kShortInputs; ++k) sum += t.dct6[n][k] * x[k];
        out[n] = sum;
    }
}

// Lines 0..17 of four sub-bands stored one after the other, as lanes.
void loadSubbands(const float* values, Float4* x) {
    const float* rows[4] = {values, values + kLongInputs, values + 2 * kLongInputs, values + 3 * kLongInputs};
    for (int k = 0; k < 16; k += 4) {
        x[k] = load4(rows[0] + k);
        x[k + 1] = load4(rows[1] + k);
        x[k + 2] = load4(rows[2] + k);
        x[k + 3] = load4(rows[3] + k);
        transpose(x[k], x[k + 1], x[k + 2], x[k + 3]);
    }
    for (int k = 16; k < kLongInputs; ++k) x[k] = Float4{rows[0][k], rows[1][k], rows[2][k], rows[3][k]};
}

// The outputs of odd time slots in odd sub-bands change sign (the frequency inversion
// the synthesis filter expects); the sign bit is flipped, as negation would.
inline Float4 invertOddLanes(Float4 v) {
    const Int4 oddSigns = {0, int32_t(0x80000000u), 0, int32_t(0x80000000u)};
    return (Float4)((Int4)v ^ oddSigns);
}

// Time slot k of four sub-bands: the first half of their transforms' output k plus
// what the granule before carried, the second half carried on to the next.
inline void overlapAdd(int k, Float4 first, Float4 second, float* carried, float* slots) {
    float* carriedRow = carried + Layer3Decoder::kSubbands * k;
    const Float4 value = first + load4(carriedRow);
    store4(slots + Layer3Decoder::kSubbands * k, k % 2 ? invertOddLanes(value) : value);
    store4(carriedRow, second);
}

// The inverse MDCT of four sub-bands, windowed.
inline void imdctLanes(const TransformTables& t, const Float4* in, Float4* out, int blockType) {
    if (blockType != 2) {
        Float4 x[kLongInputs];
        dct4of18(t, in, x);
        const Float4* window = t.longWindow[blockType & 3];
        for (int i = 0; i < 36; ++i) out[i] = window[i] * x[unfoldedLine(i)];
        return;
    }
    std::fill(out, out + 36, Float4{});
    const Float4* window = t.shortWindow;
    for (int w = 0; w < 3; ++w) {
        Float4 z[kShortInputs];
        dct4of6(t, in + w, z);
        Float4* y = out + 6 + 6 * w;
        for (int i = 0; i < 3; ++i) y[i] += window[i] * z[i + 3];
        for (int i = 3; i < 9; ++i) y[i] -= window[i] * z[8 - i];
        for (int i = 9; i < 12; ++i) y[i] -= window[i] * z[i - 9];
    }
}

}  // namespace

void Layer3Decoder::imdct(const Float4* in, Float4* out, int blockType) { imdctLanes(tables(), in, out, blockType); }

void Layer3Decoder::reorder(int ch, int gr) {
    const GranuleInfo& info = sideInfo_.granule[gr][ch];
    const float* in = stereoOut_[ch];
    if (!info.shortBlock()) {
        std::copy(in, in + kLines, granuleBuffer_);
        return;
    }
    const uint16_t* source = tables().reorder[frequencyIndex_];
    int first = 0;
    if (info.mixed_block_flag) {
        std::copy(in, in + 36, granuleBuffer_);
        first = 36;
    }
    for (int i = first; i < kLines; ++i) granuleBuffer_[i] = in[source[i]];
}

void Layer3Decoder::antialias(int ch, int gr) {
    const GranuleInfo& info = sideInfo_.granule[gr][ch];
    if (info.shortBlock() && !info.mixed_block_flag) return;
    const int boundaries = std::min(info.shortBlock() ? 1 : 31, activeSubbands_);
    // The eight butterflies of a boundary four at a time: the lines below it reversed,
    // so that lane i pairs line 18 n - 1 - i with 18 n + i.
    for (int n = 1; n <= boundaries; ++n) {
        float* boundary = granuleBuffer_ + 18 * n;
        for (int q = 0; q < 2; ++q) {
            float* below = boundary - 4 - 4 * q;
            float* above = boundary + 4 * q;
            const Float4 u = reversed(load4(below));
            const Float4 d = load4(above);
            const Float4 cs = load4(kAliasCs + 4 * q);
            const Float4 ca = load4(kAliasCa + 4 * q);
            store4(below, reversed(u * cs - d * ca));
            store4(above, d * cs + u * ca);
        }
    }
    activeSubbands_ = std::min(activeSubbands_ + 1, 32);
}

void Layer3Decoder::inverseTransform(int ch, int gr) {
    const TransformTables& t = tables();
    const GranuleInfo& info = sideInfo_.granule[gr][ch];
    const int blockType = info.window_switching_flag ? static_cast<int>(info.block_type) : 0;
    // A mixed block's two lowest sub-bands are long blocks (type 0).
    const bool mixed = info.mixed_block_flag && info.window_switching_flag;
    float* previous = overlap_[ch];
    for (int sb = 0; sb < kSubbands; sb += 4) {
        float* carried = previous + sb;
        float* slots = slots_ + sb;
        if (sb >= activeSubbands_) {
            // All inputs are zero: only the previous granule's second half remains.
#pragma GCC unroll 18
            for (int k = 0; k < kTimeSlots; ++k) overlapAdd(k, Float4{}, Float4{}, carried, slots);
            continue;
        }
        Float4 in[kLongInputs];
        loadSubbands(granuleBuffer_ + kLongInputs * sb, in);
        if (blockType != 2 && !(mixed && sb == 0)) {
            // The common long block: windowed straight into the overlap-add.
            Float4 x[kLongInputs];
            dct4of18(t, in, x);
            const Float4* window = t.longWindow[blockType & 3];
#pragma GCC unroll 18
            for (int k = 0; k < kTimeSlots; ++k) {
                const int next = kTimeSlots + k;
                overlapAdd(k, window[k] * x[unfoldedLine(k)], window[next] * x[unfoldedLine(next)], carried, slots);
            }
            continue;
        }
        Float4 out[36];
        imdctLanes(t, in, out, blockType);
        if (mixed && sb == 0) {
            Float4 longOut[36];
            imdctLanes(t, in, longOut, 0);
            for (int i = 0; i < 36; ++i) out[i] = __builtin_shufflevector(longOut[i], out[i], 0, 1, 6, 7);
        }
#pragma GCC unroll 18
        for (int k = 0; k < kTimeSlots; ++k) overlapAdd(k, out[k], out[kTimeSlots + k], carried, slots);
    }
}
