// SPDX-License-Identifier: MIT
#pragma once

// Scale factors of one channel; values a granule does not set keep earlier ones.
struct ScaleFactors {
    int longBands[23] = {};
    int shortBands[3][13] = {};  // [window][band]
};
