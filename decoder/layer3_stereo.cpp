// SPDX-License-Identifier: MIT
// Stereo processing: middle/side, MPEG-1 and LSF intensity stereo, and the downmix.
#include <algorithm>
#include <cmath>

#include "decoder/layer3_decoder.h"

namespace {

constexpr int kNotIntensity = 7;
// 1 / sqrt(2): with this scale the sum and difference keep the energy of the pair, l^2 + r^2.
constexpr float kMiddleSide = 0.70710677f;

// tan(k * pi / 12), with a large finite value for the infinite tangent at k = 6.
// Positions 7 and above never reach it (7 is "not intensity", 8.. are treated so).
const float kIntensityRatio[7] = {0.0f, 0.26794919f, 0.57735026f, 1.0f, 1.7320508f, 3.7320509f, 1.0e11f};

// Row 0 falls by a factor 2^(-1/4) per step, row 1 by 2^(-1/2). Positions come from fields of at
// most 5 bits, so lsfIntensityFactors reaches index 16 at most.
struct LsfIntensityTable {
    float values[2][32];
    [[gnu::cold]] LsfIntensityTable() {
        for (int n = 0; n < 32; ++n) {
            values[0][n] = static_cast<float>(std::exp2(-n / 4.0));
            values[1][n] = static_cast<float>(std::exp2(-n / 2.0));
        }
    }
};

const LsfIntensityTable& lsfIntensityTable() {
    static const LsfIntensityTable table;
    return table;
}

// The highest line of [from, to) whose value is nonzero (-0.0 counts as zero), or
// from - 1.
int highestNonzero(const float* values, int from, int to) {
    for (int i = to - 1; i >= from; --i)
        if (values[i] != 0.0f) return i;
    return from - 1;
}

// The first long band whose first line lies above the given line.
int longBandAbove(const uint16_t* longBands, int line) {
    int band = 0;
    while (band < 22 && longBands[band] <= line) ++band;
    return band;
}

}  // namespace

// Only one side is attenuated: odd positions lower the left channel, even ones the right, and 0
// leaves both at 1. With scaleIndex 0, position 3 gives left = 2^(-2/4) = 0.707 and position 4
// gives right the same value.
void Layer3Decoder::lsfIntensityFactors(int position, int scaleIndex, int line) {
    const float(&table)[32] = lsfIntensityTable().values[scaleIndex];
    float left = 1.0f;
    float right = 1.0f;
    if (position % 2 == 1) left = table[(position + 1) / 2];
    else if (position != 0) right = table[position / 2];
    intensityFactors_[0][line] = left;
    intensityFactors_[1][line] = right;
}

// The position is stored even when it is kNotIntensity, since processStereo decides by it. The
// early return also keeps 7 out of kIntensityRatio, which has entries 0..6 only; larger MPEG-1
// positions must be clamped by the caller.
void Layer3Decoder::setIntensityLine(int line, int position, int scaleIndex, float* ratio, int* positions) {
    positions[line] = position;
    if (position == kNotIntensity) return;
    if (header_.version() == 0) lsfIntensityFactors(position, scaleIndex, line);
    else ratio[line] = kIntensityRatio[position];
}

void Layer3Decoder::processStereo(int gr) {
    if (channels_ == 1) {
        std::copy(dequantized_[0], dequantized_[0] + kLines, stereoOut_[0]);
        return;
    }
    const bool joint = header_.mode() == FrameHeader::kJointStereo;
    const bool middleSide = joint && (header_.modeExtension() & 2);
    const bool intensity = joint && (header_.modeExtension() & 1);
    const bool lsf = header_.version() == 0;

    const float* left = dequantized_[0];
    const float* right = dequantized_[1];
    float* outLeft = stereoOut_[0];
    float* outRight = stereoOut_[1];
    if (!intensity) {
        if (middleSide) {
            for (int i = 0; i < kLines; ++i) {
                outLeft[i] = (left[i] + right[i]) * kMiddleSide;
                outRight[i] = (left[i] - right[i]) * kMiddleSide;
            }
        } else {
            std::copy(left, left + kLines, outLeft);
            std::copy(right, right + kLines, outRight);
        }
        return;
    }

    int position[kLines];
    float ratio[kLines];
    // Lines that fillIntensityPositions leaves alone keep this marker and are decoded as
    // middle/side or plain stereo.
    std::fill(position, position + kLines, kNotIntensity);
    std::fill(ratio, ratio + kLines, 0.0f);
    fillIntensityPositions(gr, position, ratio);
    for (int i = 0; i < kLines; ++i) {
        const float l = left[i];
        const float r = right[i];
        if (position[i] == kNotIntensity) {
            outLeft[i] = middleSide ? (l + r) * kMiddleSide : l;
            // Both outputs of an intensity line come from the left channel alone, and the
            // middle/side matrix is not applied to it even when that mode is on too.
            outRight[i] = middleSide ? (l - r) * kMiddleSide : r;
        } else if (lsf) {
            outLeft[i] = l * intensityFactors_[0][i];
            outRight[i] = l * intensityFactors_[1][i];
        } else {
            // The two shares q / (1 + q) and 1 / (1 + q) add up to l. Position 0 puts everything
            // on the right, position 3 (q = 1) gives half to each side, and position 6 leaves
            // practically all on the left.
            const float q = ratio[i];
            outRight[i] = l / (1 + q);
            outLeft[i] = q * l / (1 + q);
        }
    }
}

// The right channel's scale factors serve as positions, from the first band above its highest
// nonzero line upwards. The block shape is taken from channel 0. Short blocks are still ordered
// window by window within each band here, because reorder works on the stereo output.
void Layer3Decoder::fillIntensityPositions(int gr, int* position, float* ratio) {
    const GranuleInfo& info = sideInfo_.granule[gr][0];
    const int scaleIndex = sideInfo_.granule[gr][1].scalefac_compress & 1;
    const ScaleFactors& factors = scaleFactors_[1];
    const float* right = dequantized_[1];
    const uint16_t* longBands = bands().longBands;
    const uint16_t* shortBands = bands().shortBands;
    // MPEG-1 positions run 0..6; 7 means "not intensity", and 4-bit factors above 7
    // are outside the standard's range and are treated the same way.
    const bool lsf = header_.version() == 0;
    auto set = [&](int line, int p) {
        if (!lsf && p > kNotIntensity) p = kNotIntensity;
        setIntensityLine(line, p, scaleIndex, ratio, position);
    };
    // Copies the whole decision for a line: the position, and the factors of both variants when it
    // is an intensity position.
    auto copy = [&](int to, int from) {
        position[to] = position[from];
        if (position[from] == kNotIntensity) return;
        intensityFactors_[0][to] = intensityFactors_[0][from];
        intensityFactors_[1][to] = intensityFactors_[1][from];
        ratio[to] = ratio[from];
    };

    if (info.shortBlock()) {
        const bool mixed = info.mixed_block_flag;
        const int lowestBand = mixed ? 3 : 0;
        int largestStart = 0;
        for (int window = 0; window < 3; ++window) {
            // Each window finds its own lower bound. If band 12 itself has a nonzero line, start
            // becomes 13 and no band of this window is set.
            int start = lowestBand;
            for (int band = 12; band >= lowestBand; --band) {
                const int width = shortBands[band + 1] - shortBands[band];
                const int first = 3 * shortBands[band] + window * width;
                if (highestNonzero(right, first, first + width) >= first) {
                    start = band + 1;
                    break;
                }
            }
            largestStart = std::max(largestStart, start);
            for (int band = start; band < 12; ++band) {
                const int width = shortBands[band + 1] - shortBands[band];
                const int first = 3 * shortBands[band] + window * width;
                for (int line = first; line < first + width; ++line)
                    set(line, factors.shortBands[window][band]);
            }
            const int width11 = shortBands[12] - shortBands[11];
            const int first11 = 3 * shortBands[11] + window * width11;
            const int width12 = shortBands[13] - shortBands[12];
            const int first12 = 3 * shortBands[12] + window * width12;
            // Band 12 has no factor of its own, so it takes band 11's position. When start is
            // above 11, band 11 is still marked kNotIntensity and the copy changes nothing.
            for (int line = first12; line < first12 + width12; ++line) copy(line, first11);
        }
        // The long bands of a mixed block lie below the short ones, so they can be intensity-coded
        // only if no window had a nonzero right line from short band 3 up; largestStart then stays
        // 3.
        if (mixed && largestStart <= 3) {
            const int top = highestNonzero(right, 0, 54);
            for (int band = longBandAbove(longBands, top); band < mixedLongBands(); ++band)
                for (int line = longBands[band]; line < longBands[band + 1]; ++line)
                    set(line, factors.longBands[band]);
        }
        return;
    }
    const int startBand = longBandAbove(longBands, highestNonzero(right, 0, kLines));
    // Set before the loop because the loop does not run for startBand 21 or 22. In those cases
    // band 20 keeps kNotIntensity, so the copy below leaves the remaining lines as they are.
    int line = longBands[startBand];
    for (int band = startBand; band < 21; ++band)
        for (line = longBands[band]; line < longBands[band + 1]; ++line) set(line, factors.longBands[band]);
    for (; line < kLines; ++line) copy(line, longBands[20]);  // band 21 takes band 20's position
}

// Works in place: channel 0 becomes the average and channel 1 stays unchanged, so a second call on
// the same granule would mix the right channel in again.
void Layer3Decoder::downmix() {
    for (int i = 0; i < kLines; ++i) stereoOut_[0][i] = (stereoOut_[0][i] + stereoOut_[1][i]) * 0.5f;
}
