// SPDX-License-Identifier: MIT
// Scale factors, read from the reservoir at the start of each granule's main data.
#include <algorithm>

#include "decoder/layer3_decoder.h"
#include "decoder/layer3_tables.h"

namespace {

constexpr int kShortBands = 13;
constexpr int kMaxLsfScaleFactors = 45;

// slen[p] is the width in bits of every factor in partition p, and blockNumber picks the row of
// kNrOfSfbBlock that says how many factors each partition holds. preflag is 1 only for the highest
// range of a channel that is not intensity-coded.
struct LsfPartitions {
    int slen[4];
    int blockNumber;
    int preflag;
};

// Partition widths, block number and preflag of an LSF granule from its 9-bit
// scalefac_compress; intensityRight is channel 1 of an intensity-stereo frame.
LsfPartitions lsfPartitions(unsigned v, bool intensityRight) {
    if (!intensityRight) {
        // Mixed-radix digits: v = 16 (5a + b) + 4c + d, with a and b below 5 and c and d below 4.
        // The last value, 399, has 399 >> 4 = 24 and 399 % 16 = 15, hence widths 4, 4, 3, 3.
        if (v < 400) return {{int(v >> 4) / 5, int(v >> 4) % 5, int(v % 16) >> 2, int(v % 4)}, 0, 0};
        if (v < 500) {
            const int d = v - 400;
            return {{(d >> 2) / 5, (d >> 2) % 5, d % 4, 0}, 1, 0};
        }
        const int d = v - 500;
        return {{d / 3, d % 3, 0, 0}, 2, 1};
    }
    // The low bit is no part of the widths; fillIntensityPositions takes it as the choice of
    // intensity scale. Here i runs 0..255, and i = 179 splits into widths 4, 5, 5.
    const int i = v >> 1;
    if (i < 180) return {{i / 36, (i % 36) / 6, (i % 36) % 6, 0}, 3, 0};
    if (i < 244) {
        const int d = i - 180;
        return {{(d % 64) >> 4, (d % 16) >> 2, d % 4, 0}, 4, 0};
    }
    // i = 255 (scalefac_compress 510 or 511) lies outside the standard's ranges: it
    // is read as the last range with no bits at all, so every factor is 0.
    if (i >= 255) return {{0, 0, 0, 0}, 5, 0};
    const int d = i - 244;
    return {{d / 3, d % 3, 0, 0}, 5, 0};
}

}  // namespace

void Layer3Decoder::readScaleFactors(int ch, int gr) {
    const GranuleInfo& info = sideInfo_.granule[gr][ch];
    ScaleFactors& factors = scaleFactors_[ch];
    const int slen1 = kSlen[info.scalefac_compress & 15][0];
    const int slen2 = kSlen[info.scalefac_compress & 15][1];

    if (info.shortBlock()) {
        int firstShort = 0;
        if (info.mixed_block_flag) {
            for (int band = 0; band < 8; ++band) factors.longBands[band] = reservoir_.getBits(slen1);
            firstShort = 3;
        }
        for (int band = firstShort; band < kShortBands - 1; ++band) {
            const int bits = band < 6 ? slen1 : slen2;
            for (int window = 0; window < 3; ++window)
                factors.shortBands[window][band] = reservoir_.getBits(bits);
        }
        // No bits are read for band 12, yet requantize uses all 13 bands, so a stale value here
        // would change the gain of the top lines.
        for (int window = 0; window < 3; ++window) factors.shortBands[window][12] = 0;
        return;
    }
    for (int group = 0; group < 4; ++group) {
        // scaleFactors_ is held per channel, not per granule, so skipping the read is enough to
        // reuse a group; no bits are consumed for it.
        if (gr != 0 && sideInfo_.scfsi[ch][group]) continue;  // granule 0's values stay
        const int bits = group < 2 ? slen1 : slen2;
        for (int band = kScfsiBands[group]; band < kScfsiBands[group + 1]; ++band)
            factors.longBands[band] = reservoir_.getBits(bits);
    }
    factors.longBands[21] = factors.longBands[22] = 0;
}

void Layer3Decoder::readLsfScaleData(int ch, int gr) {
    GranuleInfo& info = sideInfo_.granule[gr][ch];
    const int blockTypeNumber = info.block_type == 2 ? (info.mixed_block_flag ? 2 : 1) : 0;
    const bool intensityRight = ch == 1 && (header_.modeExtension() & 1);
    const LsfPartitions partitions = lsfPartitions(info.scalefac_compress, intensityRight);
    // readGranuleInfo reads preflag only when lsf is false, so an LSF granule must pass through
    // here before requantize uses the field.
    info.preflag = partitions.preflag;

    // Entries past the last partition then read as 0 instead of keeping values from the previous
    // call.
    std::fill(lsfScaleBuffer_, lsfScaleBuffer_ + kMaxLsfScaleFactors, 0);
    int m = 0;
    for (int p = 0; p < 4; ++p) {
        const int count = kNrOfSfbBlock[partitions.blockNumber][blockTypeNumber][p];
        for (int n = 0; n < count; ++n) lsfScaleBuffer_[m++] = reservoir_.getBits(partitions.slen[p]);
    }
}

void Layer3Decoder::readLsfScaleFactors(int ch, int gr) {
    readLsfScaleData(ch, gr);
    const GranuleInfo& info = sideInfo_.granule[gr][ch];
    ScaleFactors& factors = scaleFactors_[ch];
    const int* next = lsfScaleBuffer_;
    if (!info.shortBlock()) {
        std::copy(next, next + 21, factors.longBands);
        factors.longBands[21] = factors.longBands[22] = 0;
        return;
    }
    int firstShort = 0;
    if (info.mixed_block_flag) {
        std::copy(next, next + mixedLongBands(), factors.longBands);
        next += mixedLongBands();
        firstShort = 3;
    }
    // The buffer holds the short factors band by band with the three windows side by side, so the
    // window loop must stay the inner one.
    for (int band = firstShort; band < kShortBands - 1; ++band)
        for (int window = 0; window < 3; ++window) factors.shortBands[window][band] = *next++;
    for (int window = 0; window < 3; ++window) factors.shortBands[window][12] = 0;
}
