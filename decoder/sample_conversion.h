// SPDX-License-Identifier: MIT
#pragma once

#include "decoder/float4.h"

// x + 0.5 with the sign of x, in single precision.
inline Float4 plusHalfAwayFromZero(Float4 x) {
    Int4 bits;
    std::memcpy(&bits, &x, sizeof bits);
    Int4 halfBits = (bits & int32_t(0x80000000u)) | 0x3F000000;
    Float4 half;
    std::memcpy(&half, &halfBits, sizeof half);
    return x + half;
}

// The exact 16-bit conversion of a run of filter outputs (count a multiple of 4, at
// most 32), each times scale: the single-precision x + 0.5 (x - 0.5 below zero)
// truncated, so halves round away from zero; values beyond the 16-bit range clip, and
// a NaN from a pathological scale clips high. Clipping is rare, so it is checked for
// the whole run at once.
inline void toSamples(const float* values, float scale, int16_t* out, int count) {
    alignas(16) float rounded[32];
    Int4 inRange = Int4{} - 1;
    for (int j = 0; j < count; j += 4) {
        Float4 x = plusHalfAwayFromZero(load4(values + j) * scale);
        inRange &= (x <= 32767.0f) & (x >= -32768.0f);  // false for a NaN
        store4(rounded + j, x);
    }
    if (!(inRange[0] & inRange[1] & inRange[2] & inRange[3])) {
        for (int j = 0; j < count; ++j) {
            float x = rounded[j];
            x = x < 32767.0f ? x : 32767.0f;
            rounded[j] = x > -32768.0f ? x : -32768.0f;
        }
    }
    for (int j = 0; j < count; ++j) out[j] = int16_t(int(rounded[j]));
}
