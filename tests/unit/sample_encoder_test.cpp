// SPDX-License-Identifier: MIT
#include "output/sample_format.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "decoder/sample_conversion.h"
#include "test_support.h"

namespace {

// Checks how SampleEncoder turns floats in 16-bit units into packed little-endian samples and
// counts those over full scale. Integer cases send one value through a fresh encoder, so each
// count starts at zero, and read the bytes back with the sign extended. Whole runs of 16-bit
// output are compared with toSamples, and float output is checked for its scale and for keeping
// values above one.
int32_t littleEndian(const uint8_t* at, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= uint32_t(at[i]) << (8 * i);
    // Moves the sample's top bit to bit 31 so that the shift back copies the sign: FE FF FF reads
    // as 0x00FFFFFE, becomes 0xFFFFFE00 and ends as -2.
    int shift = 32 - 8 * bytes;
    return int32_t(value << shift) >> shift;
}

struct IntegerCase {
    SampleFormat format;
    float value;  // in 16-bit units
    int32_t sample;
    uint64_t clipped;
};

TEST(SampleEncoder, IntegersRoundHalfAwayFromZeroAndClipAtFullScale) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One 16-bit unit is 256 steps at 24 bits, so 1.5f / 256 is 1.5 steps and rounds to 2.
    // Clipping is judged after rounding: at 16 bits 32767.6 becomes 32768 and counts, while
    // -32768.4 becomes -32768 and does not.
    const IntegerCase cases[] = {
        {SampleFormat::kS24, 1.5f / 256, 2, 0},        {SampleFormat::kS24, -1.5f / 256, -2, 0},
        {SampleFormat::kS24, 1.25f / 256, 1, 0},       {SampleFormat::kS24, 32767.99f, 8388606, 0},
        {SampleFormat::kS24, 32768.0f, 8388607, 1},    {SampleFormat::kS24, -32768.0f, -8388608, 0},
        {SampleFormat::kS24, -40000.0f, -8388608, 1},  {SampleFormat::kS24, nan, 0, 0},
        {SampleFormat::kS32, 0.5f / 65536, 1, 0},      {SampleFormat::kS32, 32768.0f, INT32_MAX, 1},
        {SampleFormat::kS32, -32768.0f, INT32_MIN, 0}, {SampleFormat::kS32, -1e30f, INT32_MIN, 1},
        {SampleFormat::kS16, 2.5f, 3, 0},              {SampleFormat::kS16, 32767.6f, 32767, 1},
        {SampleFormat::kS16, -32768.4f, -32768, 0},    {SampleFormat::kS16, -32769.0f, -32768, 1},
    };
    for (const IntegerCase& c : cases) {
        SampleEncoder encoder(c.format);
        uint8_t bytes[4];
        const int size = bytesPerSample(c.format);
        // The encoder returns the position just past the last byte written.
        EXPECT_EQ(encoder.encode(&c.value, 1, bytes), bytes + size);
        EXPECT_EQ(littleEndian(bytes, size), c.sample) << c.value << " in " << 8 * size << " bits";
        EXPECT_EQ(encoder.overFullScale(), c.clipped) << c.value;
    }
}

// s16 through the encoder is what the filters' own rounding gives, for runs of any length.
TEST(SampleEncoder, SixteenBitsAreTheFiltersOwnRounding) {
    std::vector<float> values;
    // The swing of 40000 goes beyond 32768, so the run holds clipped samples too.
    for (int i = 0; i < 1001; ++i) values.push_back(float(std::sin(i * 0.37) * 40000.0 + 0.5 * (i % 3)));
    std::vector<int16_t> expected(1004);
    std::vector<float> padded(values);
    // The reference gets zeros up to 1004 values; only the first 1001 are compared.
    padded.resize(1004);
    toSamples(padded.data(), 1.0f, expected.data(), 1004);
    SampleEncoder encoder(SampleFormat::kS16);
    std::vector<uint8_t> bytes(2 * values.size());
    encoder.encode(values.data(), int(values.size()), bytes.data());
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8), expected[i]) << i;
    EXPECT_GT(encoder.overFullScale(), 0u);
}

TEST(SampleEncoder, FloatsAreScaledToOneAndNeverClipped) {
    const float values[] = {32768.0f, -16384.0f, 65536.0f, 1.0f};
    SampleEncoder encoder(SampleFormat::kF32);
    float out[4];
    encoder.encode(values, 4, reinterpret_cast<uint8_t*>(out));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], -0.5f);
    EXPECT_EQ(out[2], 2.0f);
    EXPECT_EQ(out[3], 1.0f / 32768);
    // Only 65536 counts: 32768 is exactly 1.0 here, though the integer formats count it as
    // clipped.
    EXPECT_EQ(encoder.overFullScale(), 1u);
}

}  // namespace
