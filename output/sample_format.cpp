// SPDX-License-Identifier: MIT
#include "output/sample_format.h"

#include <cmath>
#include <cstring>

#include "decoder/sample_conversion.h"
#include "decoder/sample_sink.h"

namespace {

// Converts floats in 16-bit units to the bytes of the chosen format and counts those beyond full
// scale. encode picks the path once per call: s16 uses the filters' own conversion, s24 and s32 go
// through roundedInteger and storeLittleEndian, and f32 is only scaled. The count adds up over all
// calls of an encoder.
constexpr float kFullScale = 32768.0f;

// Rounds half away from zero and clips to the signed range of bits; double holds every
// float times 2^16 exactly.
int32_t roundedInteger(float value, int bits, uint64_t& clipped) {
    const double top = std::ldexp(1.0, bits - 1);
    // For 24 bits the factor is 256, so 1.5 becomes 384.
    const double x = double(value) * (top / kFullScale);
    // NaN would pass both range checks below and has no integer value; it becomes silence,
    // uncounted.
    if (std::isnan(x)) return 0;
    // From these limits on, rounding would leave the range.
    if (x >= top - 0.5 || x <= -top - 0.5) {
        ++clipped;
        return x > 0 ? int32_t(top - 1) : int32_t(-top);
    }
    // The cast cuts towards zero, so the half is added away from it: -2.5 gives -3.
    return int32_t(x < 0 ? x - 0.5 : x + 0.5);
}

void storeLittleEndian(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

}  // namespace

uint8_t* SampleEncoder::encode(const float* values, int count, uint8_t* out) {
    switch (format_) {
    case SampleFormat::kS16:
        // The filters' own conversion, four at a time; a shorter run at the end padded.
        for (int i = 0; i < count; i += 4) {
            const int n = count - i < 4 ? count - i : 4;
            float quad[4] = {};
            std::memcpy(quad, values + i, sizeof(float) * size_t(n));
            int16_t samples[4];
            toSamples(quad, 1.0f, samples, 4);
            for (int j = 0; j < n; ++j, out += 2) {
                storeSampleBytes(out, samples[j]);
                // Counted here from the input, with the limits at which rounding leaves 16 bits;
                // the padding is not counted.
                overFullScale_ += quad[j] >= 32767.5f || quad[j] <= -32768.5f;
            }
        }
        return out;
    case SampleFormat::kS24:
    case SampleFormat::kS32: {
        const int bytes = bytesPerSample(format_);
        for (int i = 0; i < count; ++i, out += bytes)
            storeLittleEndian(out, uint32_t(roundedInteger(values[i], 8 * bytes, overFullScale_)),
                              bytes);
        return out;
    }
    case SampleFormat::kF32:
        for (int i = 0; i < count; ++i, out += 4) {
            float x = values[i] / kFullScale;
            // Exactly 1.0 is still full scale and not counted.
            overFullScale_ += std::fabs(x) > 1.0f;
            std::memcpy(out, &x, 4);
        }
        return out;
    }
    return out;
}
