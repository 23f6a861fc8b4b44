// SPDX-License-Identifier: MIT
#include "playlist/decimal_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The C library is the reference: the same text as "%.*g", the same float as strtof.
TEST(DecimalText, WritesAsPrintfAndReadsAsStrtof) {
    // The seed is fixed, so every run draws the same 2000 bit patterns and a failure can be
    // repeated.
    std::mt19937 random(7);
    std::vector<float> values = {0.5f, 2.0f, 0.1f, 1e-7f, 1e-4f, 9.9999999e-5f, 123456.79f,
                                 999999.5f, 3.4e38f, 1.17549435e-38f, 16777217.0f, -2.5f,
                                 1.0f / 3.0f, 100000.0f, 1e6f};
    for (int i = 0; i < 2000; ++i) {
        // The mask clears the sign bit and the lowest exponent bit: the exponent field ends at
        // 254, short of the 255 that marks infinity and NaN, while zero and subnormals stay
        // possible.
        uint32_t bits = random() & 0x7F7FFFFFu;  // finite, positive
        float value;
        std::memcpy(&value, &bits, sizeof value);
        values.push_back(value);
    }
    for (float value : values) {
        for (int digits : {6, 9}) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%.*g", digits, double(value));
            std::string text = decimal_text::formatGeneral(value, digits);
            EXPECT_EQ(text, expected) << value;
            // parse gives a double; narrowed, it must be the float strtof reads from the same
            // text, which at six digits need not be value itself.
            EXPECT_EQ(float(decimal_text::parse(text)), std::strtof(expected, nullptr)) << text;
        }
    }
}

TEST(DecimalText, ReadsWhatALineMayHold) {
    const std::pair<const char*, double> cases[] = {
        {"1e3", 1000.0}, {"-2", -2.0}, {"+.25", 0.25}, {"7.", 7.0}, {"2.5x", 2.5},
        {"1e", 1.0}, {"1e+", 1.0}, {"3E-2", 0.03}, {"1e99999999999", INFINITY},
        {"1e-99999999999", 0.0}, {"123456789012345678901234", 1.2345678901234568e23},
        {"0.000000000000000000000000000001", 1e-30}};
    // The comparison allows four units in the last place, and equal infinities pass.
    for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(decimal_text::parse(text), value) << text;
}

}  // namespace
