// SPDX-License-Identifier: MIT
#pragma once

#include "decoder/layer12_tables.h"

// What reading the codes of a Layer II class of quantisation takes, found once: the
// class, its ungrouping table (none for an ungrouped class) and the factor 2^(1 - bits).
// Where D is that factor, as in every class of up to 14 bits, (code factor - 1 + D) C
// is (code + codeOffset) factor C with every step exact but the last multiplication, so
// (code + codeOffset) step gives the same sample with one multiplication.
struct Layer2ClassReading {
    const QuantizationClass* quantization;
    const float (*groups)[3];
    int groupCount;
    float factor;
    bool stepExact;  // D is the factor: codeOffset and step hold
    int codeOffset;  // 1 - 2^(bits - 1)
    float step;      // factor C, exact as the factor is a power of two

    // All classes, by index into kQuantizationClasses.
    static const Layer2ClassReading* all();
    static const Layer2ClassReading& of(int quantizationClass) { return all()[quantizationClass]; }
};
