// SPDX-License-Identifier: MIT
#pragma once

#include "decoder/float4.h"

// The exact 16-bit conversion of a run of filter outputs (count a multiple of 4, at
// most 32), each times scale: the single-precision x + 0.5 (x - 0.5 below zero)
// truncated, so halves round away from zero; values beyond the 16-bit range clip, and
// a NaN from a pathological scale clips high.
inline void toSamples(const float* values, float scale, int16_t* out, int count) {
    alignas(16) float clipped[32];
    for (int j = 0; j < count; j += 4) {
        Float4 x = load4(values + j) * scale;
        Int4 bits;
        std::memcpy(&bits, &x, sizeof bits);
        Int4 halfBits = (bits & int32_t(0x80000000u)) | 0x3F000000;  // +-0.5, the sign of x
        Float4 half;
        std::memcpy(&half, &halfBits, sizeof half);
        Float4 rounded = x + half;
        rounded = rounded < 32767.0f ? rounded : Float4{} + 32767.0f;
        rounded = rounded > -32768.0f ? rounded : Float4{} - 32768.0f;
        store4(clipped + j, rounded);
    }
    for (int j = 0; j < count; ++j) out[j] = int16_t(int(clipped[j]));
}
