// SPDX-License-Identifier: MIT
// Hybrid synthesis: short-block reordering, alias reduction, and the inverse MDCT
// with windowing and overlap-add.
#include <algorithm>
#include <cmath>

#include "decoder/layer3_decoder.h"
#include "decoder/layer3_tables.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kLongInputs = 18;
constexpr int kShortInputs = 6;

// The 36-point inverse MDCT of 18 values is a DCT-IV of 18 points unfolded:
// out[i] = X[i + 9] for i < 9, -X[26 - i] for 9..26, -X[i - 27] for 27..35. The
// 12-point one of 6 values likewise: y[i] = Z[i + 3], -Z[8 - i], -Z[i - 9].
struct TransformTables {
    float dct18[kLongInputs][kLongInputs];  // [n][k] = cos(pi/72 (2n+1)(2k+1))
    float dct6[kShortInputs][kShortInputs];  // [n][k] = cos(pi/24 (2n+1)(2k+1))
    float window[4][36];
    uint16_t reorder[6][Layer3Decoder::kLines];  // source line of each reordered line

    TransformTables() {
        for (int n = 0; n < kLongInputs; ++n)
            for (int k = 0; k < kLongInputs; ++k)
                dct18[n][k] = static_cast<float>(std::cos(kPi / 72 * (2 * n + 1) * (2 * k + 1)));
        for (int n = 0; n < kShortInputs; ++n)
            for (int k = 0; k < kShortInputs; ++k)
                dct6[n][k] = static_cast<float>(std::cos(kPi / 24 * (2 * n + 1) * (2 * k + 1)));
        fillWindows();
        for (int f = 0; f < 6; ++f) fillReorder(kBandTables[f], reorder[f]);
    }

    void fillWindows() {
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

template <int N>
void dct4(const float (&matrix)[N][N], const float* in, int stride, float* out) {
    float x[N];
    for (int k = 0; k < N; ++k) x[k] = in[k * stride];
    for (int n = 0; n < N; ++n) {
        float sum = 0.0f;
        for (int k = 0; k < N; ++k) sum += matrix[n][k] * x[k];
        out[n] = sum;
    }
}

}  // namespace

void Layer3Decoder::imdct(const float* in, float* out, int blockType) {
    const TransformTables& t = tables();
    if (blockType != 2) {
        float x[kLongInputs];
        dct4(t.dct18, in, 1, x);
        const float* window = t.window[blockType & 3];
        for (int i = 0; i < 9; ++i) out[i] = window[i] * x[i + 9];
        for (int i = 9; i < 27; ++i) out[i] = -window[i] * x[26 - i];
        for (int i = 27; i < 36; ++i) out[i] = -window[i] * x[i - 27];
        return;
    }
    std::fill(out, out + 36, 0.0f);
    const float* window = t.window[2];
    for (int w = 0; w < 3; ++w) {
        float z[kShortInputs];
        dct4(t.dct6, in + w, 3, z);
        float* y = out + 6 + 6 * w;
        for (int i = 0; i < 3; ++i) y[i] += window[i] * z[i + 3];
        for (int i = 3; i < 9; ++i) y[i] -= window[i] * z[8 - i];
        for (int i = 9; i < 12; ++i) y[i] -= window[i] * z[i - 9];
    }
}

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
    for (int n = 1; n <= boundaries; ++n) {
        float* upper = granuleBuffer_ + 18 * n - 1;
        float* lower = granuleBuffer_ + 18 * n;
        for (int i = 0; i < 8; ++i) {
            const float u = upper[-i];
            const float d = lower[i];
            upper[-i] = u * kAliasCs[i] - d * kAliasCa[i];
            lower[i] = d * kAliasCs[i] + u * kAliasCa[i];
        }
    }
    activeSubbands_ = std::min(activeSubbands_ + 1, 32);
}

void Layer3Decoder::inverseTransform(int ch, int gr) {
    const GranuleInfo& info = sideInfo_.granule[gr][ch];
    const int blockType = info.window_switching_flag ? static_cast<int>(info.block_type) : 0;
    float* previous = overlap_[ch];
    for (int sb = 0; sb < 32; ++sb) {
        float* values = granuleBuffer_ + 18 * sb;
        float* carried = previous + 18 * sb;
        if (sb >= activeSubbands_) {
            // All inputs are zero: only the previous granule's second half remains.
            std::copy(carried, carried + 18, values);
            std::fill(carried, carried + 18, 0.0f);
            continue;
        }
        float out[36];
        imdct(values, out, info.mixed_block_flag && info.window_switching_flag && sb < 2 ? 0 : blockType);
        for (int k = 0; k < 18; ++k) {
            values[k] = out[k] + carried[k];
            carried[k] = out[18 + k];
        }
    }
}
