// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "decoder/band_table.h"
#include "decoder/huffman_table.h"

// The standard's Layer III tables, generated into layer3_tables.cpp.
extern const HuffmanTable kHuffmanTables[34];
constexpr int kFrequencyIndices = 9;
extern const BandTable kBandTables[kFrequencyIndices];  // by frequencyIndex
extern const uint8_t kPretab[22];
extern const uint8_t kSlen[16][2];
extern const uint8_t kScfsiBands[5];
extern const float kAliasCs[8];
extern const float kAliasCa[8];
extern const uint8_t kNrOfSfbBlock[6][3][4];
