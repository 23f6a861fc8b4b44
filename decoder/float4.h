// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstring>

// Four values in one vector register (the compiler's vector types, so that hot loops
// are vector code at any optimisation level).
typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Int4 __attribute__((vector_size(16)));

inline Float4 load4(const float* values) {
    Float4 vector;
    std::memcpy(&vector, values, sizeof vector);
    return vector;
}

inline void store4(float* values, Float4 vector) { std::memcpy(values, &vector, sizeof vector); }

// The same for 16-byte aligned values, which lets a load become an operand of the
// arithmetic that uses it.
inline Float4 loadAligned4(const float* values) {
    return load4(static_cast<const float*>(__builtin_assume_aligned(values, 16)));
}

inline Float4 reversed(Float4 v) { return __builtin_shufflevector(v, v, 3, 2, 1, 0); }

// Rows become columns.
inline void transpose(Float4& r0, Float4& r1, Float4& r2, Float4& r3) {
    Float4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);
    Float4 t1 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
    Float4 t2 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
    Float4 t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
    r0 = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    r1 = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    r2 = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    r3 = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}
