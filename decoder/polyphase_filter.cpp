// SPDX-License-Identifier: MIT
#include "decoder/polyphase_filter.h"

#include <immintrin.h>

#include <cmath>
#include <cstring>

#include "decoder/float4.h"
#include "decoder/sample_conversion.h"
#include "decoder/synthesis_window.h"

// A V buffer holds 16 columns of 32 values, one column per time slot; (r, c) is at
// 32 * c + r. Each column is stored twice, as column c and c + 16, so that the 16
// columns of a windowing lie in one straight run whatever the write position.
// Windowing then walks the columns and the window D[32 i + j] in step, four values at
// a time.
namespace {

constexpr int kColumns = 16;
constexpr int kRows = 32;
constexpr int kCopy = kColumns * kRows;  // from a column to its copy

const double kPi = std::acos(-1.0);

// 1 / (2 cos((2k + 1) pi / (2 n))), k = 0 .. n/2 - 1: the scaled differences of
// Lee's DCT at block size n.
template <int N>
struct HalfSecants {
    float value[N / 2];
    Float4 splat[N / 2];  // each value in every lane, for the transforms run across lanes
    [[gnu::cold]] HalfSecants() {
        for (int k = 0; k < N / 2; ++k) {
            value[k] = float(1.0 / (2.0 * std::cos((2 * k + 1) * kPi / (2.0 * N))));
            splat[k] = Float4{} + value[k];
        }
    }
};

const HalfSecants<32> c64;
const HalfSecants<16> c32;
const HalfSecants<8> c16;
const HalfSecants<4> c8;
const HalfSecants<2> c4;

// The values b-1 .. b-4 of the sequence whose quads are low, high (b = the first of high).
inline Float4 reversedAcross(Float4 low, Float4 high) {
    return __builtin_shufflevector(low, high, 4, 3, 2, 1);
}

// One step of Lee's factorisation on a block of N values held as N/4 vectors: the sums
// x[k] + x[N-1-k] and the scaled differences (x[k] - x[N-1-k]) c[k].
template <int N>
inline void split(const Float4* x, const HalfSecants<N>& secants, Float4* sums,
                  Float4* differences) {
    const float* c = secants.value;
    for (int k = 0; k < N / 8; ++k) {
        Float4 high = reversed(x[N / 4 - 1 - k]);
        sums[k] = x[k] + high;
        differences[k] = (x[k] - high) * load4(c + 4 * k);
    }
}

// Lee's 4- and 8-point transforms, run on four blocks at once: lane b of x[k] is value
// k of block b, and so is lane b of the result.
inline void dct4(const Float4* x, Float4* out) {
    Float4 sum0 = x[0] + x[3], sum1 = x[1] + x[2];
    Float4 difference0 = (x[0] - x[3]) * c8.splat[0];
    Float4 difference1 = (x[1] - x[2]) * c8.splat[1];
    Float4 odd1 = (difference0 - difference1) * c4.splat[0];
    out[0] = sum0 + sum1;
    out[1] = difference0 + difference1 + odd1;
    out[2] = (sum0 - sum1) * c4.splat[0];
    out[3] = odd1;
}

inline void dct8(const Float4* x, Float4* out) {
    Float4 sums[4], differences[4], even[4], odd[4];
    for (int k = 0; k < 4; ++k) {
        sums[k] = x[k] + x[7 - k];
        differences[k] = (x[k] - x[7 - k]) * c16.splat[k];
    }
    dct4(sums, even);
    dct4(differences, odd);
    for (int k = 0; k < 4; ++k) {
        out[2 * k] = even[k];
        out[2 * k + 1] = k < 3 ? odd[k] + odd[k + 1] : odd[k];
    }
}

// X[m] = sum S[k] cos(m (2k + 1) pi / 64), m = 0..31, as quads x[q] = X[4q .. 4q+3], by
// Lee's factorisation: two steps split the input into four blocks of 8, whose 8-point
// transforms run side by side in the lanes of the vectors; the usual additions then
// recombine them.
inline void dct32(const float* samples, Float4* x) {
    Float4 input[8], sums[4], differences[4];
    for (int k = 0; k < 8; ++k) input[k] = load4(samples + 4 * k);
    split(input, c64, sums, differences);
    Float4 sumsOfSums[2], differencesOfSums[2], sumsOfDifferences[2], differencesOfDifferences[2];
    split(sums, c32, sumsOfSums, differencesOfSums);
    split(differences, c32, sumsOfDifferences, differencesOfDifferences);
    Float4 lanes[8];
    for (int half = 0; half < 2; ++half) {
        Float4* quad = lanes + 4 * half;
        quad[0] = sumsOfSums[half];
        quad[1] = differencesOfSums[half];
        quad[2] = sumsOfDifferences[half];
        quad[3] = differencesOfDifferences[half];
        transpose(quad[0], quad[1], quad[2], quad[3]);
    }
    // y[m] = {E, F, G, H}[m], the transforms of the sums of sums, the differences of
    // sums, the sums of differences and the differences of differences. The 16-point
    // transforms are A[2m] = E[m], A[2m+1] = F[m] + F[m+1], B[2m] = G[m] and
    // B[2m+1] = H[m] + H[m+1]; then X[2j] = A[j] and X[2j+1] = B[j] + B[j+1], so
    // X[4m .. 4m+3] = E[m], G[m] + z.H, z.F, z.H + G[m+1] with z = y[m] + y[m+1].
    Float4 y[9];
    dct8(lanes, y);
    y[8] = Float4{};
    const Float4 oddLanes = {0.0f, 1.0f, 0.0f, 1.0f};
    for (int m = 0; m < 8; ++m) {
        Float4 z = y[m] + y[m + 1];
        Float4 first = __builtin_shufflevector(y[m], z, 0, 2, 5, 7);
        Float4 second = __builtin_shufflevector(z, y[m + 1], 3, 3, 3, 6);
        x[m] = first + second * oddLanes;
    }
}

// Writes V[0..31] into column a and V[32..63] into column b, where
// V[i] = sum S[k] cos((16 + i)(2k + 1) pi / 64) = X[16 + i] extended by the symmetries
// X[32] = 0, X[64 - m] = -X[m] and X[64 + m] = -X[m]: a = X[16..31], 0, -X[31..17] and
// b = -X[16..1], -X[0..15].
inline void matrix(const float* samples, float* a, float* b) {
    Float4 x[9];
    dct32(samples, x);
    x[8] = Float4{};
    auto storeTwice = [](float* values, Float4 vector) {
        store4(values, vector);
        store4(values + kCopy, vector);
    };
    for (int q = 0; q < 4; ++q) {
        storeTwice(a + 4 * q, x[4 + q]);
        storeTwice(a + 16 + 4 * q, -reversedAcross(x[7 - q], x[8 - q]));
        storeTwice(b + 4 * q, -reversedAcross(x[3 - q], x[4 - q]));
        storeTwice(b + 16 + 4 * q, -x[q]);
    }
}

// The products of one column of 16 V values and its window column, added to four sums.
inline void accumulate(const float* column, const float* d, Float4* sums) {
    for (int q = 0; q < 4; ++q) sums[q] += loadAligned4(column + 4 * q) * loadAligned4(d + 4 * q);
}

// Column (p - i) mod 16, stored also at p + 16 - i, holds the V vector of i slots ago:
// its first half when i is even, its second half when odd, as the two buffers swap
// roles every slot. Each half of the outputs is summed in four vector accumulators and
// converted.
inline void window(const float* v, int p, float scale, int16_t* out) {
    for (int half = 0; half < kRows; half += 16) {
        Float4 sums[4] = {};
        const float* column = v + kRows * (p + kColumns) + half;
#pragma GCC unroll 16
        for (int i = 0; i < kColumns; ++i, column -= kRows)
            accumulate(column, kSynthesisWindow + kRows * i + half, sums);
        auto* samples = reinterpret_cast<__m128i*>(out + half);
        _mm_storeu_si128(samples, toSamples8(sums[0] * scale, sums[1] * scale));
        _mm_storeu_si128(samples + 1, toSamples8(sums[2] * scale, sums[3] * scale));
    }
}

// The windowing of the float output: the same products summed in the same order, so
// the values the paths around it round, without their unrolling (the wider formats
// keep no speed record, and the player stays small).
void windowValues(const float* v, int p, float scale, float* out) {
    for (int half = 0; half < kRows; half += 16) {
        Float4 sums[4] = {};
        const float* column = v + kRows * (p + kColumns) + half;
        for (int i = 0; i < kColumns; ++i, column -= kRows)
            accumulate(column, kSynthesisWindow + kRows * i + half, sums);
        for (int q = 0; q < 4; ++q) store4(out + half + 4 * q, sums[q] * scale);
    }
}

// The same windowing eight outputs at a time, for processors with AVX: the same
// products summed in the same order, so the same samples at twice the pace.
typedef float Float8 __attribute__((vector_size(32)));

[[gnu::target("avx")]] void windowAvx(const float* v, int p, float scale, int16_t* out) {
    Float8 sums[4] = {};
    const float* column = v + kRows * (p + kColumns);
#pragma GCC unroll 16
    for (int i = 0; i < kColumns; ++i, column -= kRows) {
        const float* d = kSynthesisWindow + kRows * i;
        for (int q = 0; q < 4; ++q) {
            Float8 values, coefficients;
            std::memcpy(&values, column + 8 * q, sizeof values);
            std::memcpy(&coefficients, d + 8 * q, sizeof coefficients);
            sums[q] += values * coefficients;
        }
    }
    auto* samples = reinterpret_cast<__m128i*>(out);
    for (int q = 0; q < 4; ++q) {
        Float8 x = sums[q] * scale;
        Float4 low = __builtin_shufflevector(x, x, 0, 1, 2, 3);
        Float4 high = __builtin_shufflevector(x, x, 4, 5, 6, 7);
        _mm_storeu_si128(samples + q, toSamples8(low, high));
    }
}

}  // namespace

PolyphaseFilter::PolyphaseFilter(float scale, bool avx) : scale_(scale), avx_(avx) { reset(); }

void PolyphaseFilter::reset() {
    std::memset(vBuffer1_, 0, sizeof vBuffer1_);
    std::memset(vBuffer2_, 0, sizeof vBuffer2_);
    currentV_ = vBuffer1_;
    writePosition_ = kColumns - 1;
}

const float* PolyphaseFilter::matrixSlot(const float* subbandSamples, int& column) {
    const int p = writePosition_;
    float* v = currentV_;
    float* other = v == vBuffer1_ ? vBuffer2_ : vBuffer1_;
    matrix(subbandSamples, v + kRows * p, other + kRows * p);
    writePosition_ = (p + 1) & (kColumns - 1);
    currentV_ = other;
    column = p;
    return v;
}

void PolyphaseFilter::computeSlot(const float* subbandSamples, int16_t* out) {
    int p;
    const float* v = matrixSlot(subbandSamples, p);
    if (avx_) windowAvx(v, p, scale_, out);
    else window(v, p, scale_, out);
}

void PolyphaseFilter::computeSlot(const float* subbandSamples, float* out) {
    int p;
    const float* v = matrixSlot(subbandSamples, p);
    windowValues(v, p, scale_, out);
}
