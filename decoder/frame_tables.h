// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Indexed by version (0 = LSF, 1 = MPEG-1), layer - 1 and bitrate_index.
extern const uint16_t kBitrateKbps[2][3][16];
// Indexed by frequency index: sampling_frequency code 0..2 of MPEG-2, + 3 of MPEG-1,
// + 6 of MPEG 2.5.
extern const uint32_t kSamplingFrequencyHz[9];
