// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "decoder/granule_info.h"

// Side information of one Layer III frame: granule[gr][ch].
struct SideInfo {
    uint32_t main_data_begin = 0;
    uint32_t private_bits = 0;
    uint32_t scfsi[2][4] = {};
    GranuleInfo granule[2][2];
};
