// SPDX-License-Identifier: MIT
#include "decoder/polyphase_filter.h"

#include <cmath>
#include <cstring>

#include "decoder/synthesis_window.h"

// A V buffer holds 16 columns of 32 values, one column per time slot; (r, c) is at
// 32 * c + r. Windowing then walks each column and the window D[32 i + j] in step,
// which the compiler turns into straight vector code.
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

// X[m] = sum x[k] cos(m (2k + 1) pi / (2 N)), m = 0 .. N-1, by Lee's factorisation.
template <int N>
inline void dct(const float* x, float* out) {
    constexpr int kHalf = N / 2;
    const float* c = halfSecants<N>();
    float sums[kHalf], differences[kHalf], even[kHalf], odd[kHalf];
    for (int k = 0; k < kHalf; ++k) {
        sums[k] = x[k] + x[N - 1 - k];
        differences[k] = (x[k] - x[N - 1 - k]) * c[k];
    }
    dct<kHalf>(sums, even);
    dct<kHalf>(differences, odd);
    for (int k = 0; k < kHalf - 1; ++k) {
        out[2 * k] = even[k];
        out[2 * k + 1] = odd[k] + odd[k + 1];
    }
    out[N - 2] = even[kHalf - 1];
    out[N - 1] = odd[kHalf - 1];
}

template <>
inline void dct<1>(const float* x, float* out) {
    out[0] = x[0];
}

// Writes V[0..31] into column a and V[32..63] into column b, where
// V[i] = sum S[k] cos((16 + i)(2k + 1) pi / 64) = X[16 + i] extended by the symmetries
// X[32] = 0, X[64 - m] = -X[m] and X[64 + m] = -X[m].
inline void matrix(const float* samples, float* a, float* b) {
    float x[32];
    dct<32>(samples, x);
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

// Exact rounding of the output: clipped to 16 bits, halves away from zero (a NaN
// from a pathological scale clips high instead of being undefined).
inline int16_t toSample(float x) {
    x = x < 32767.0f ? x : 32767.0f;
    x = x > -32768.0f ? x : -32768.0f;
    return int16_t(int(x + std::copysign(0.5f, x)));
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

    // Column (p - i) mod 16 holds the V vector of i slots ago: its first half when i is
    // even, its second half when odd, as the two buffers swap roles every slot.
    float sum[kRows] = {};
    for (int i = 0; i < kColumns; ++i) {
        const float* v = currentV_ + kRows * ((p - i) & (kColumns - 1));
        const float* d = kSynthesisWindow + kRows * i;
        for (int j = 0; j < kRows; ++j) sum[j] += v[j] * d[j];
    }
    int16_t out[kRows];
    for (int j = 0; j < kRows; ++j) out[j] = toSample(sum[j] * scale_);
    for (int j = 0; j < kRows; ++j) sink.putSample(channel_, out[j]);

    writePosition_ = (p + 1) & (kColumns - 1);
    currentV_ = other;
    std::memset(samples_, 0, sizeof samples_);
}
