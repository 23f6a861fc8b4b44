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

template <int N>
const float* halfSecants() {
    if constexpr (N == 32) return c64.value;
    if constexpr (N == 16) return c32.value;
    if constexpr (N == 8) return c16.value;
    if constexpr (N == 4) return c8.value;
    return c4.value;
}

inline Float4 reversed(Float4 v) { return Float4{v[3], v[2], v[1], v[0]}; }

// One step of Lee's factorisation on a block of N values held as N/4 vectors: the sums
// x[k] + x[N-1-k] and the scaled differences (x[k] - x[N-1-k]) c[k].
template <int N>
inline void split(const Float4* x, Float4* sums, Float4* differences) {
    const float* c = halfSecants<N>();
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

// X[m] = sum x[k] cos(m (2k + 1) pi / 64), m = 0..31, by Lee's factorisation: two steps
// split the input into four blocks of 8, whose 8-point transforms run side by side in
// the lanes of the vectors; the usual additions then recombine them.
inline void dct32(const float* input, float* out) {
    Float4 x[8], sums[4], differences[4], blocks[4][2];
    for (int k = 0; k < 8; ++k) x[k] = load4(input + 4 * k);
    split<32>(x, sums, differences);
    split<16>(sums, blocks[0], blocks[1]);
    split<16>(differences, blocks[2], blocks[3]);
    Float4 lanes[8], transforms[8];
    for (int k = 0; k < 8; ++k)
        lanes[k] = Float4{blocks[0][k / 4][k % 4], blocks[1][k / 4][k % 4],
                          blocks[2][k / 4][k % 4], blocks[3][k / 4][k % 4]};
    dct8(lanes, transforms);
    // y[m] = {E, F, G, H}[m], the transforms of the sums of sums, the differences of
    // sums, the sums of differences and the differences of differences; z[m] = y[m] + y[m+1].
    alignas(16) float y[9][4], z[8][4];
    for (int m = 0; m < 8; ++m) store4(y[m], transforms[m]);
    store4(y[8], Float4{});
    for (int m = 0; m < 8; ++m) store4(z[m], transforms[m] + load4(y[m + 1]));
    // The 16-point transforms are A[2m] = E[m], A[2m+1] = F[m] + F[m+1] and
    // B[2m] = G[m], B[2m+1] = H[m] + H[m+1]; then X[2j] = A[j], X[2j+1] = B[j] + B[j+1].
    for (int m = 0; m < 8; ++m) {
        out[4 * m] = y[m][0];
        out[4 * m + 1] = y[m][2] + z[m][3];
        out[4 * m + 2] = z[m][1];
        out[4 * m + 3] = z[m][3] + y[m + 1][2];
    }
}

// Writes V[0..31] into column a and V[32..63] into column b, where
// V[i] = sum S[k] cos((16 + i)(2k + 1) pi / 64) = X[16 + i] extended by the symmetries
// X[32] = 0, X[64 - m] = -X[m] and X[64 + m] = -X[m].
inline void matrix(const float* samples, float* a, float* b) {
    float x[32];
    dct32(samples, x);
    a[16] = 0.0f;
    b[0] = -x[16];
    for (int i = 0; i < 16; ++i) {
        a[i] = x[16 + i];
        b[16 + i] = -x[i];
    }
    for (int i = 1; i < 16; ++i) {
        a[32 - i] = -x[16 + i];
        b[16 - i] = -x[i];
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
    for (int j = 0; j < kRows; j += 4) toSamples(load4(sums + j) * scale_, out + j);
    sink.putSamples(channel_, out, kRows);

    writePosition_ = (p + 1) & (kColumns - 1);
    currentV_ = other;
    std::memset(samples_, 0, sizeof samples_);
}
