// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Side information of one granule of one channel.
struct GranuleInfo {
    // Bits of the scale factors and Huffman codes together, so the codes get what the scale
    // factors leave.
    uint32_t part2_3_length = 0;
    // Counts pairs: 100 covers 200 frequency lines.
    uint32_t big_values = 0;
    uint32_t global_gain = 0;
    uint32_t scalefac_compress = 0;
    uint32_t window_switching_flag = 0;
    uint32_t block_type = 0;
    uint32_t mixed_block_flag = 0;
    uint32_t table_select[3] = {};
    uint32_t subblock_gain[3] = {};
    uint32_t region0_count = 0;
    uint32_t region1_count = 0;
    uint32_t preflag = 0;
    uint32_t scalefac_scale = 0;
    uint32_t count1table_select = 0;

    // True for mixed blocks too, though their lowest sub-bands use long windows.
    bool shortBlock() const { return window_switching_flag && block_type == 2; }
};
