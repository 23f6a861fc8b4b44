// SPDX-License-Identifier: MIT
// Requantisation: |q|^(4/3) scaled by the global gain, the scale factors, preflag and,
// in short blocks, the sub-block gains.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "decoder/layer3_decoder.h"
#include "decoder/layer3_tables.h"

namespace {

// The largest magnitude Huffman decoding yields: 15 plus 13 linbits.
constexpr int kMaxQuantized = 15 + 8191;

struct PowerTable {
    float values[kMaxQuantized + 1];
    PowerTable() {
        for (int i = 0; i <= kMaxQuantized; ++i) values[i] = static_cast<float>(std::pow(double(i), 4.0 / 3.0));
    }
};

const float* powerTable() {
    static const PowerTable table;
    return table.values;
}

// 2^(-k/2) times the granule's gain.
float bandFactor(double gain, int k) { return static_cast<float>(gain * std::exp2(-0.5 * k)); }

// Signs are random in real data: the value's sign bit is moved in without a branch.
void scaleLines(const int* in, float* out, int from, int to, float factor) {
    const float* power = powerTable();
    for (int i = from; i < to; ++i) {
        const int q = in[i];
        const float magnitude = power[std::abs(q)] * factor;
        uint32_t bits;
        std::memcpy(&bits, &magnitude, sizeof bits);
        bits |= static_cast<uint32_t>(q) & 0x80000000u;
        std::memcpy(&out[i], &bits, sizeof bits);
    }
}

}  // namespace

void Layer3Decoder::requantize(int ch, int gr) {
    const GranuleInfo& info = sideInfo_.granule[gr][ch];
    const ScaleFactors& factors = scaleFactors_[ch];
    const BandTable& table = bands();
    const double gain = std::exp2(0.25 * (static_cast<int>(info.global_gain) - 210));
    const int count = nonzeroCount_[ch];
    const int shift = info.scalefac_scale;
    float* out = dequantized_[ch];

    int line = 0;
    int longEnd = 22;  // long bands before the short part
    if (info.shortBlock()) longEnd = info.mixed_block_flag ? mixedLongBands() : 0;
    for (int band = 0; band < longEnd && line < count; ++band) {
        const int k = (factors.longBands[band] + (info.preflag ? kPretab[band] : 0)) << shift;
        const int next = std::min<int>(table.longBands[band + 1], count);
        scaleLines(quantized_, out, line, next, bandFactor(gain, k));
        line = next;
    }
    if (info.shortBlock()) {
        for (int band = longEnd ? 3 : 0; band < 13 && line < count; ++band) {
            const int width = table.shortBands[band + 1] - table.shortBands[band];
            for (int window = 0; window < 3 && line < count; ++window) {
                const int k = (factors.shortBands[window][band] << shift) + 4 * info.subblock_gain[window];
                const int next = std::min(line + width, count);
                scaleLines(quantized_, out, line, next, bandFactor(gain, k));
                line = next;
            }
        }
    }
    std::fill(out + count, out + kLines, 0.0f);
}
