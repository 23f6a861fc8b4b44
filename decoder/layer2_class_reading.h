// SPDX-License-Identifier: MIT
#pragma once

#include "decoder/band_code_runs.h"
#include "decoder/layer12_tables.h"

// What reading the codes of a Layer II class of quantisation takes, found once: how
// its runs read and requantise codes (the ungrouping table of a grouped class, the
// factor 2^(1 - bits) of an ungrouped one). Where D is that factor, as in
// every class of up to 14 bits, (code factor - 1 + D) C is (code + codeOffset) factor C
// with every step exact but the last multiplication, and factor C is exact as the
// factor is a power of two: (code + codeOffset) step gives the same sample.
struct Layer2ClassReading {
    BandCodeRun::Coding coding;

    // All classes, by index into kQuantizationClasses.
    static const Layer2ClassReading* all();
};
