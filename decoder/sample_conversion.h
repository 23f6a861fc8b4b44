// SPDX-License-Identifier: MIT
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "decoder/float4.h"

// The exact 16-bit conversion of filter outputs: the single-precision x + 0.5 (x - 0.5
// below zero) truncated, so halves round away from zero, then clipped. Clipping the top
// first also catches infinity and a NaN from a pathological scale (both give 32767);
// below the range the truncation is negative enough (or the "integer indefinite") for
// the saturating pack to give -32768. So no branch depends on the values.
inline __m128i roundedIntegers(Float4 x) {
    x = (Float4)_mm_min_ps((__m128)x, _mm_set1_ps(32767.0f));  // the second operand for a NaN
    Int4 halfBits = ((Int4)x & int32_t(0x80000000u)) | 0x3F000000;
    return _mm_cvttps_epi32((__m128)(x + (Float4)halfBits));
}

// Eight outputs to eight samples.
inline __m128i toSamples8(Float4 low, Float4 high) {
    return _mm_packs_epi32(roundedIntegers(low), roundedIntegers(high));
}

// The conversion of a run of outputs (count a multiple of 4), each times scale.
inline void toSamples(const float* values, float scale, int16_t* out, int count) {
    for (int j = 0; j < count; j += 4) {
        __m128i integers = roundedIntegers(load4(values + j) * scale);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_packs_epi32(integers, integers));
    }
}

// Two channels' runs of samples (count a multiple of 8) into one interleaved run.
inline void interleave(const int16_t* left, const int16_t* right, int16_t* out, int count) {
    for (int i = 0; i < count; i += 8) {
        __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + i));
        __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi16(l, r));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 8), _mm_unpackhi_epi16(l, r));
    }
}

// The same for the unrounded values of sinks that take floats.
inline void interleave(const float* left, const float* right, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        out[2 * i] = left[i];
        out[2 * i + 1] = right[i];
    }
}
