// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Layer I requantisation of a code: one multiplication and one addition.
inline float layer1Sample(uint32_t code, float factor, float offset) {
    return float(code) * factor + offset;
}

// Layer II requantisation of an ungrouped code: code times 2^(1 - bits) is the fraction
// in [-1, 1), then (fraction + D) C.
inline float layer2Sample(uint32_t code, float factor, float C, float D) {
    return (float(code) * factor - 1.0f + D) * C;
}

// One channel of a sub-band as the frame decoder reads it, granule after granule: how its
// codes are read and requantised, its scale factors and which values it gives (those of
// its sub-band in its channel, and in intensity stereo also in channel 1, scaled by the
// other scale factors). Every granule holds the codes of the same runs, so a run's
// codes lie at the same place in each.
struct BandCodeRun {
    // Layer I: one code a granule. Layer II, the three samples of a granule: one
    // codeword that the groups table ungroups; three codes of up to 10 bits read at
    // once, each requantised as (code + codeOffset) step; or one code after the other,
    // through layer2Sample.
    enum Kind : uint8_t { kLayer1, kGrouped, kPacked, kSingle };

    // How the codes are read and requantised: the same for all runs of a class.
    struct Coding {
        const float (*groups)[4] = nullptr;  // the three samples of each codeword, and a 0
        uint16_t groupCount = 0;  // codewords of the grouping table
        uint8_t bits = 0;         // of a code, or of a codeword of three samples
        Kind kind = kLayer1;
        int32_t codeOffset = 0;
        float step = 0.0f;
        float factor = 0.0f;
        float offset = 0.0f;  // Layer I: the offset; Layer II: D
        float C = 0.0f;

        // The bits of a run's codes in each granule.
        unsigned granuleBits() const { return kind == kPacked || kind == kSingle ? 3u * bits : bits; }
    };

    Coding coding;
    uint16_t position = 0;  // of its codes in a granule, in bits
    uint8_t subband = 0;
    uint8_t channel = 0;
    bool intensity = false;
    float scalefactors[3] = {};  // Layer I: one; Layer II: three, by part
    float otherScalefactors[3] = {};
};

// The runs of a frame's channels that carry bits, in the order of their codes.
struct BandCodeRuns {
    static constexpr int kCapacity = 64;  // 32 sub-bands of two channels

    // A run after those there are; null when they are all taken.
    BandCodeRun* add(const BandCodeRun::Coding& coding, int subband, int channel, bool intensity) {
        if (count == kCapacity) return nullptr;
        BandCodeRun& run = runs[count++];
        run.coding = coding;
        run.position = uint16_t(granuleBits);
        run.subband = uint8_t(subband);
        run.channel = uint8_t(channel);
        run.intensity = intensity;
        granuleBits += coding.granuleBits();
        return &run;
    }
    void clear() { count = 0, granuleBits = 0; }

    BandCodeRun runs[kCapacity];
    int count = 0;
    uint32_t granuleBits = 0;  // of all runs' codes
};
