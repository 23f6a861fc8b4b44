// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Scale-factor band boundaries of one sampling frequency: the first line of long bands
// 0..21 and 576, and the first line (within one window) of short bands 0..12 and 192.
struct BandTable {
    uint16_t longBands[23];
    uint16_t shortBands[14];
};
