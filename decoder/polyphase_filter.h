// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// One channel's synthesis filter: the 32 sub-band values of a time slot in, 32 rounded
// and clipped 16-bit samples out.
class PolyphaseFilter {
public:
    // Full scale of the 16-bit output: the scale used unless the user sets another.
    static constexpr float kDefaultScale = 32768.0f;

    // avx: window in AVX's eight lanes (the same samples), which the caller has found
    // the processor to have.
    PolyphaseFilter(float scale, bool avx);

    void computeSlot(const float* subbandSamples, int16_t* out);
    // The same slot's outputs times the scale, not rounded (for the wider formats).
    void computeSlot(const float* subbandSamples, float* out);
    void reset();

private:
    // Takes the slot's values into the buffers and moves on to the next slot; the
    // windowing then reads the buffer returned, from the column written.
    const float* matrixSlot(const float* subbandSamples, int& column);

    alignas(32) float vBuffer1_[1024];  // 16 columns of 32 values, each stored twice
    alignas(32) float vBuffer2_[1024];
    float* currentV_;
    int writePosition_;
    float scale_;
    bool avx_;
};
