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
