// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The sample formats of raw and WAV output, all little-endian.
enum class SampleFormat { kS16, kS24, kS32, kF32 };

constexpr int bytesPerSample(SampleFormat format) {
    return format == SampleFormat::kS16 ? 2 : format == SampleFormat::kS24 ? 3 : 4;
}

// Turns the filters' unrounded output (in 16-bit units: 32768 is full scale) into
// samples of a format: integers rounded half away from zero and clipped, floats with
// 1.0 as full scale and nothing clipped. Counts the values beyond full scale.
class SampleEncoder {
public:
    explicit SampleEncoder(SampleFormat format) : format_(format) {}

    // Writes count values' bytes from out on; returns the end of what it wrote.
    // s16 gives exactly the samples the filters round to themselves.
    uint8_t* encode(const float* values, int count, uint8_t* out);
    SampleFormat format() const { return format_; }
    uint64_t overFullScale() const { return overFullScale_; }

private:
    SampleFormat format_;
    uint64_t overFullScale_ = 0;
};
