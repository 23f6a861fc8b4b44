// SPDX-License-Identifier: MIT
#pragma once

#include "decoder/float4.h"

// The exact 16-bit conversion of four filter outputs: the single-precision x + 0.5
// (x - 0.5 below zero) truncated, so halves round away from zero; values beyond the
// 16-bit range clip, and a NaN from a pathological scale clips high.
inline void toSamples(Float4 x, int16_t* out) {
    Float4 rounded = x + (x < 0.0f ? Float4{} - 0.5f : Float4{} + 0.5f);
    rounded = rounded < 32767.0f ? rounded : Float4{} + 32767.0f;
    rounded = rounded > -32768.0f ? rounded : Float4{} - 32768.0f;
    Short4 samples = __builtin_convertvector(__builtin_convertvector(rounded, Int4), Short4);
    std::memcpy(out, &samples, sizeof samples);
}
