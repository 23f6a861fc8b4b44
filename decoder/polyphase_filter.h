// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "decoder/sample_sink.h"

// One channel's synthesis filter: 32 sub-band values of a time slot in, 32 rounded
// and clipped 16-bit samples out to the sink.
class PolyphaseFilter {
public:
    // Full scale of the 16-bit output: the scale used unless the user sets another.
    static constexpr float kDefaultScale = 32768.0f;

    PolyphaseFilter(int channel, float scale);

    void inputSample(float value, int subband) { samples_[subband] = value; }
    void computeSamples(SampleSink& sink);
    void reset();
    // The same for a whole time slot at once: the 32 sub-band values in, 32 samples
    // out; the inputs of inputSample are left alone.
    void computeSlot(const float* subbandSamples, int16_t* out);
    // The same slot's outputs times the scale, not rounded (for the wider formats).
    void computeSlot(const float* subbandSamples, float* out);

    // Windowing in AVX's eight lanes, where the processor has them (same results);
    // tests turn it off to check the SSE2 path, and so does TARVOLY_NO_AVX=1.
    static bool useAvx;

private:
    alignas(32) float vBuffer1_[1024];  // 16 columns of 32 values, each stored twice
    alignas(32) float vBuffer2_[1024];
    float* currentV_;
    int writePosition_;
    float samples_[32];
    int channel_;
    float scale_;
};
