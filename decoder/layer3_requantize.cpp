// SPDX-License-Identifier: MIT
// Requantisation: the decoded sign(q) |q|^(4/3) scaled by the global gain, the scale
// factors, preflag and, in short blocks, the sub-block gains.
#include <algorithm>
#include <cmath>

#include "decoder/float4.h"
#include "decoder/layer3_decoder.h"
#include "decoder/layer3_tables.h"

namespace {

// A granule's scale factors, one slot each: long bands 0..21, then short band b of
// window w at slot 22 + 13 w + b.
constexpr int kLongSlots = 22;
constexpr int kSlots = kLongSlots + 3 * 13;
constexpr int kHalfSteps = 64;
enum BlockKind { kLong, kShort, kMixed };

// The lines of one scale-factor slot, from the end of the run before.
struct Run {
    uint16_t end;
    uint8_t slot;
};

struct RequantizeTables {
    double halfStep[kHalfSteps];  // 2^(-k/2)
    // The slot runs from line 0 to 576, by frequencyIndex and block kind.
    Run runs[kFrequencyIndices][3][kSlots];

    [[gnu::cold]] RequantizeTables() {
        for (int k = 0; k < kHalfSteps; ++k) halfStep[k] = std::exp2(-0.5 * k);
        for (int f = 0; f < kFrequencyIndices; ++f) {
            const BandTable& bands = kBandTables[f];
            uint8_t slot[3][Layer3Decoder::kLines];
            for (int band = 0; band < kLongSlots; ++band)
                std::fill(slot[kLong] + bands.longBands[band], slot[kLong] + bands.longBands[band + 1], band);
            for (int band = 0; band < 13; ++band) {
                const int width = bands.shortBands[band + 1] - bands.shortBands[band];
                for (int window = 0; window < 3; ++window) {
                    uint8_t* first = slot[kShort] + 3 * bands.shortBands[band] + window * width;
                    std::fill(first, first + width, kLongSlots + 13 * window + band);
                }
            }
            // The long part of a mixed block is its first 36 lines.
            std::copy(slot[kLong], slot[kLong] + 36, slot[kMixed]);
            std::copy(slot[kShort] + 36, slot[kShort] + Layer3Decoder::kLines, slot[kMixed] + 36);
            for (int kind = 0; kind < 3; ++kind) fillRuns(slot[kind], runs[f][kind]);
        }
    }

    static void fillRuns(const uint8_t* slot, Run* run) {
        for (int line = 1; line <= Layer3Decoder::kLines; ++line) {
            if (line == Layer3Decoder::kLines || slot[line] != slot[line - 1])
                *run++ = {static_cast<uint16_t>(line), slot[line - 1]};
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
    const int count = nonzeroCount_[ch];
    float* out = dequantized_[ch];
    int i = 0;
    for (const Run* run = t.runs[frequencyIndex_][kind]; i < count; ++run) {
        const float factor = factors[run->slot];
        const int end = std::min<int>(run->end, count);
        for (; i + 4 <= end; i += 4) store4(out + i, load4(powered_ + i) * factor);
        for (; i < end; ++i) out[i] = powered_[i] * factor;
    }
    std::fill(out + count, out + kLines, 0.0f);
}
