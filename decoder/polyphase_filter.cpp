// SPDX-License-Identifier: MIT
#include "decoder/polyphase_filter.h"

#include <cmath>
#include <cstring>

#include "decoder/float4.h"
#include "decoder/sample_conversion.h"
#include "decoder/synthesis_window.h"

// A V buffer holds 16 columns of 32 values, one column per time slot; (r, c) is at
// 32 * c + r. Windowing then walks each column and the window D[32 i + j] in step, four
// values at a time.
namespace {

constexpr int kColumns = 16;
constexpr int kRows = 32;

const double kPi = std::acos(-1.0);

// 1 / (2 cos((2k + 1) pi / (2 n))), k = 0 .. n/2 - 1: the scaled differences of
// Lee's DCT at block size n.
template <int N>
struct HalfSecants {
    float value[N / 2];
    HalfSecants() {
        for (int k = 0; k < N / 2; ++k)
            value[k] = float(1.0 / (2.0 * std::cos((2 * k + 1) * kPi / (2.0 * N))));
    }
};

const HalfSecants<32> c64;
const HalfSecants<16> c32;
const HalfSecants<8> c16;
const HalfSecants<4> c8;
const HalfSecants<2> c4;

inline Float4 reversed(Float4 v) { return __builtin_shufflevector(v, v, 3, 2, 1, 0); }

// The values b-1 .. b-4 of the sequence whose quads are low, high (b = the first of high).
inline Float4 reversedAcross(Float4 low, Float4 high) {
    return __builtin_shufflevector(low, high, 4, 3, 2, 1);
}

// Rows become columns.
inline void transpose(Float4& r0, Float4& r1, Float4& r2, Float4& r3) {
    Float4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
    Float4 t1 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
    Float4 t2 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
    Float4 t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
    r0 = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    r1 = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    r2 = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    r3 = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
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
    Float4 difference0 = (x[0] - x[3]) * c8.value[0];
    Float4 difference1 = (x[1] - x[2]) * c8.value[1];
    Float4 odd1 = (difference0 - difference1) * c4.value[0];
    out[0] = sum0 + sum1;
    out[1] = difference0 + difference1 + odd1;
    out[2] = (sum0 - sum1) * c4.value[0];
    out[3] = odd1;
}

inline void dct8(const Float4* x, Float4* out) {
    Float4 sums[4], differences[4], even[4], odd[4];
    for (int k = 0; k < 4; ++k) {
        sums[k] = x[k] + x[7 - k];
        differences[k] = (x[k] - x[7 - k]) * c16.value[k];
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
    for (int q = 0; q < 4; ++q) {
        store4(a + 4 * q, x[4 + q]);
        store4(a + 16 + 4 * q, -reversedAcross(x[7 - q], x[8 - q]));
        store4(b + 4 * q, -reversedAcross(x[3 - q], x[4 - q]));
        store4(b + 16 + 4 * q, -x[q]);
    }
}

// Column (p - i) mod 16 holds the V vector of i slots ago: its first half when i is
// even, its second half when odd, as the two buffers swap roles every slot. Each half
// of the outputs is summed in four vector accumulators.
inline void window(const float* v, int p, float* sums) {
    for (int half = 0; half < kRows; half += 16) {
        Float4 sum0 = {}, sum1 = {}, sum2 = {}, sum3 = {};
        for (int i = 0; i < kColumns; ++i) {
            const float* column = v + kRows * ((p - i) & (kColumns - 1)) + half;
            const float* d = kSynthesisWindow + kRows * i + half;
            sum0 += load4(column) * load4(d);
            sum1 += load4(column + 4) * load4(d + 4);
            sum2 += load4(column + 8) * load4(d + 8);
            sum3 += load4(column + 12) * load4(d + 12);
        }
        store4(sums + half, sum0);
        store4(sums + half + 4, sum1);
        store4(sums + half + 8, sum2);
        store4(sums + half + 12, sum3);
    }
}

}  // namespace

PolyphaseFilter::PolyphaseFilter(int channel, float scale) : channel_(channel), scale_(scale) {
    reset();
}

void PolyphaseFilter::reset() {
    std::memset(vBuffer1_, 0, sizeof vBuffer1_);
    std::memset(vBuffer2_, 0, sizeof vBuffer2_);
    std::memset(samples_, 0, sizeof samples_);
    currentV_ = vBuffer1_;
    writePosition_ = kColumns - 1;
}

void PolyphaseFilter::computeSamples(SampleSink& sink) {
    const int p = writePosition_;
    float* other = currentV_ == vBuffer1_ ? vBuffer2_ : vBuffer1_;
    matrix(samples_, currentV_ + kRows * p, other + kRows * p);

    float sums[kRows];
    window(currentV_, p, sums);
    int16_t out[kRows];
    toSamples(sums, scale_, out, kRows);
    sink.putSamples(channel_, out, kRows);

    writePosition_ = (p + 1) & (kColumns - 1);
    currentV_ = other;
    std::memset(samples_, 0, sizeof samples_);
}
