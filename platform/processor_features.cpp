// SPDX-License-Identifier: MIT
#include "platform/processor_features.h"

#include <cpuid.h>
#include <immintrin.h>

#include <cstdlib>

namespace {

[[gnu::target("xsave")]] bool systemSavesAvxState() {
    constexpr unsigned kSseAndAvxState = 6;
    return (_xgetbv(0) & kSseAndAvxState) == kSseAndAvxState;
}

// Asked of the processor directly: libgcc's general feature probe would add 5 KB to
// the executable.
bool processorHasAvx() {
    constexpr unsigned kOsSavesState = 1u << 27, kAvx = 1u << 28;
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    return (ecx & (kOsSavesState | kAvx)) == (kOsSavesState | kAvx) && systemSavesAvxState();
}

bool avxTurnedOff() {
    const char* value = std::getenv("TARVOLY_NO_AVX");
    return value && *value && *value != '0';
}

}  // namespace

namespace platform {

bool avxUsable() {
    static const bool usable = processorHasAvx() && !avxTurnedOff();
    return usable;
}

}  // namespace platform
