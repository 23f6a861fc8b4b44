// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Scale factors by their 6-bit index; index 63 gives 0.0.
extern const float kScaleFactors[64];

// Layer I requantisation by allocation code 0..14: value = code * factor + offset.
struct Layer1Requantization {
    float factor;
    float offset;
};
extern const Layer1Requantization kLayer1Requantization[15];

// A Layer II class of quantisation: steps, whether three samples share one codeword,
// the bits of a codeword (or of one sample) and the requantisation constants.
struct QuantizationClass {
    uint16_t steps;
    bool grouping;
    uint8_t bits;
    float C;
    float D;
};
extern const QuantizationClass kQuantizationClasses[17];

// One sub-band's row of a Layer II allocation table: the width of its allocation
// field and the class (index into kQuantizationClasses) of codes 1 .. 2^nbal - 1.
struct AllocationRow {
    uint8_t nbal;
    uint8_t quantizationClass[15];
};

struct AllocationTable {
    int sblimit;
    const AllocationRow* rows;
};

// MPEG-1 tables a to d, then the LSF table.
enum AllocationTableIndex { kTable2a, kTable2b, kTable2c, kTable2d, kTableLsf };
extern const AllocationTable kAllocationTables[5];
