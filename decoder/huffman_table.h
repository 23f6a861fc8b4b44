// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// One Layer III Huffman code table as a multi-level lookup (see
// tools/gen_layer3_tables.py): a code word is found by peeking rootBits bits, and a
// leaf entry tells how many of them the code takes. Tables 0, 4 and 14 have no codes
// (lookup null): every value decodes as zero and no bit is read.
struct HuffmanTable {
    static constexpr uint16_t kLeaf = 0x8000;

    uint8_t xLength;   // escape value is xLength - 1
    uint8_t yLength;
    uint8_t linbits;
    const uint16_t* lookup;
    uint8_t rootBits;
};
