// SPDX-License-Identifier: MIT
#include "decoder/layer2_class_reading.h"

#include <iterator>

namespace {

// The three samples of each codeword of a grouped class, first sample in the least
// significant digit; digit d of Steps becomes (2d - (Steps - 1)) / Steps. A row for
// every codeword of Bits, those past the last group silent, so that a codeword needs no
// check; four values a row, the last 0, for vector loads. Filled at start-up rather than
// by the compiler: stored in the executable they took 10 KB.
template <int Steps, int Bits>
struct Ungrouping {
    static constexpr int kCodes = Steps * Steps * Steps;
    static_assert(kCodes <= 1 << Bits);
    float samples[1 << Bits][4] = {};

    [[gnu::cold]] Ungrouping() {
        for (int code = 0; code < kCodes; ++code) {
            int rest = code;
            for (int k = 0; k < 3; ++k) {
                samples[code][k] = float(2 * (rest % Steps) - (Steps - 1)) / float(Steps);
                rest /= Steps;
            }
        }
    }
};

const Ungrouping<3, 5> kUngroup3;
const Ungrouping<5, 7> kUngroup5;
const Ungrouping<9, 10> kUngroup9;

// Three codes read at once fit in the 32 bits of one read.
constexpr unsigned kMaxPackedBits = 10;

// A grouped class reads its codewords through the table, which has a row for each. A
// class of another width (there is none) would read past it: it would read nothing.
template <int Steps, int Bits>
void group(BandCodeRun::Coding& coding, const Ungrouping<Steps, Bits>& table) {
    coding.kind = BandCodeRun::kGrouped;
    coding.groups = table.samples;
    coding.groupCount = coding.bits == Bits ? table.kCodes : 0;
    if (coding.bits != Bits) coding.bits = 0;
}

// How the frame decoder reads and requantises a class's codes.
BandCodeRun::Coding codingOf(const QuantizationClass& quantization) {
    BandCodeRun::Coding coding;
    coding.bits = quantization.bits;
    coding.factor = 2.0f / float(1 << quantization.bits);
    coding.offset = quantization.D;
    coding.C = quantization.C;
    coding.codeOffset = 1 - (1 << (quantization.bits - 1));
    coding.step = coding.factor * quantization.C;
    const bool stepExact = quantization.D == coding.factor;
    coding.kind = quantization.bits <= kMaxPackedBits && stepExact ? BandCodeRun::kPacked
                                                                  : BandCodeRun::kSingle;
    switch (quantization.steps) {
    case 3: group(coding, kUngroup3); break;
    case 5: group(coding, kUngroup5); break;
    case 9: group(coding, kUngroup9); break;
    }
    return coding;
}

// Each class's reading, found at start-up.
struct ClassReadings {
    Layer2ClassReading of[std::size(kQuantizationClasses)];
    [[gnu::cold]] ClassReadings() : of() {
        for (size_t i = 0; i < std::size(kQuantizationClasses); ++i)
            of[i] = {codingOf(kQuantizationClasses[i])};
    }
};

const ClassReadings kClassReadings;

}  // namespace

const Layer2ClassReading* Layer2ClassReading::all() { return kClassReadings.of; }
