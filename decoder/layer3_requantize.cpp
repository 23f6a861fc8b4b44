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
// A granule's scale factors, one slot each: long bands 0..21, then short band b of
// window w at slot 22 + 13 w + b.
constexpr int kLongSlots = 22;
constexpr int kSlots = kLongSlots + 3 * 13;
constexpr int kHalfSteps = 64;
enum BlockKind { kLong, kShort, kMixed };

struct RequantizeTables {
    float power[kMaxQuantized + 1];  // |q|^(4/3)
    double halfStep[kHalfSteps];     // 2^(-k/2)
    // Each line's scale-factor slot, by frequencyIndex and block kind.
    uint8_t slot[6][3][Layer3Decoder::kLines];

    RequantizeTables() {
        for (int i = 0; i <= kMaxQuantized; ++i) power[i] = static_cast<float>(std::pow(double(i), 4.0 / 3.0));
        for (int k = 0; k < kHalfSteps; ++k) halfStep[k] = std::exp2(-0.5 * k);
        for (int f = 0; f < 6; ++f) {
            const BandTable& bands = kBandTables[f];
            for (int band = 0; band < kLongSlots; ++band)
                std::fill(slot[f][kLong] + bands.longBands[band], slot[f][kLong] + bands.longBands[band + 1], band);
            for (int band = 0; band < 13; ++band) {
                const int width = bands.shortBands[band + 1] - bands.shortBands[band];
                for (int window = 0; window < 3; ++window) {
                    uint8_t* first = slot[f][kShort] + 3 * bands.shortBands[band] + window * width;
                    std::fill(first, first + width, kLongSlots + 13 * window + band);
                }
            }
            // The long part of a mixed block is its first 36 lines.
            std::copy(slot[f][kLong], slot[f][kLong] + 36, slot[f][kMixed]);
            std::copy(slot[f][kShort] + 36, slot[f][kShort] + Layer3Decoder::kLines, slot[f][kMixed] + 36);
        }
    }
};

const RequantizeTables& tables() {
    static const RequantizeTables instance;
    return instance;
}

// 2^(-k/2) times the granule's gain.
float bandFactor(const RequantizeTables& t, double gain, int k) {
    return static_cast<float>(gain * (k < kHalfSteps ? t.halfStep[k] : std::exp2(-0.5 * k)));
}

}  // namespace

void Layer3Decoder::requantize(int ch, int gr) {
    const RequantizeTables& t = tables();
    const GranuleInfo& info = sideInfo_.granule[gr][ch];
    const ScaleFactors& sf = scaleFactors_[ch];
    const double gain = std::exp2(0.25 * (static_cast<int>(info.global_gain) - 210));
    const int shift = info.scalefac_scale;

    float factors[kSlots];
    for (int band = 0; band < kLongSlots; ++band)
        factors[band] = bandFactor(t, gain, (sf.longBands[band] + (info.preflag ? kPretab[band] : 0)) << shift);
    if (info.shortBlock()) {
        for (int window = 0; window < 3; ++window)
            for (int band = 0; band < 13; ++band)
                factors[kLongSlots + 13 * window + band] =
                    bandFactor(t, gain, (sf.shortBands[window][band] << shift) + 4 * info.subblock_gain[window]);
    }

    const BlockKind kind = !info.shortBlock() ? kLong : info.mixed_block_flag ? kMixed : kShort;
    const uint8_t* slot = t.slot[frequencyIndex_][kind];
    const int count = nonzeroCount_[ch];
    float* out = dequantized_[ch];
    // Signs are random in real data: the value's sign bit is moved in without a branch.
    for (int i = 0; i < count; ++i) {
        const int q = quantized_[i];
        const float magnitude = t.power[std::abs(q)] * factors[slot[i]];
        uint32_t bits;
        std::memcpy(&bits, &magnitude, sizeof bits);
        bits |= static_cast<uint32_t>(q) & 0x80000000u;
        std::memcpy(&out[i], &bits, sizeof bits);
    }
    std::fill(out + count, out + kLines, 0.0f);
}
