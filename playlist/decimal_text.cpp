// SPDX-License-Identifier: MIT
#include "playlist/decimal_text.h"

#include <cmath>
#include <cstdint>

namespace decimal_text {
namespace {

// Converts between text and doubles by way of an integer of significant digits and a power of ten.
// parse collects the digits and applies the exponent once at the end; formatGeneral gets rounded
// digits from significand and only places the point among them. Both rely on scaled for the power.
constexpr int kExponentLimit = 100000;  // far past any double, small enough not to overflow

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// value × 10^exponent; powers up to 10^22 are exact, and dividing keeps small factors exact.
double scaled(double value, int exponent) {
    double power = 1.0, base = 10.0;
    // Squares base once per bit of the exponent: for 5, binary 101, power takes 10 and then 10^4.
    for (unsigned e = unsigned(exponent < 0 ? -exponent : exponent); e != 0; e >>= 1, base *= base) {
        if (e & 1) power *= base;
    }
    return exponent < 0 ? value / power : value * power;
}

uint64_t powerOfTen(int exponent) {
    uint64_t power = 1;
    while (exponent-- > 0) power *= 10;
    return power;
}

// The first `digits` significant digits of magnitude rounded, whose first digit stands
// for 10^exponent.
uint64_t significand(double magnitude, int digits, int& exponent) {
    // The magnitude must be positive and finite, which formatGeneral ensures: infinity would keep
    // the first loop climbing. 0.05 steps down to exponent -2.
    exponent = 0;
    while (magnitude >= scaled(1.0, exponent + 1)) ++exponent;
    while (magnitude < scaled(1.0, exponent)) --exponent;
    // Ties go to the even digit, as printf rounds.
    uint64_t rounded = uint64_t(std::nearbyint(scaled(magnitude, digits - 1 - exponent)));
    if (rounded >= powerOfTen(digits)) {  // 9.99… rounded up to 10.0…
        // With 3 digits, 9.996 rounds to 1000; this makes it 100 and raises the exponent to 1, so
        // the digit count stays as asked.
        rounded = (rounded + 5) / 10;
        ++exponent;
    }
    return rounded;
}

std::string withoutTrailingZeros(std::string fraction) {
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return fraction;
}

std::string pointAnd(const std::string& fraction) {
    std::string kept = withoutTrailingZeros(fraction);
    return kept.empty() ? "" : "." + kept;
}

}  // namespace

double parse(std::string_view text) {
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    uint64_t mantissa = 0;
    int exponent = 0;
    bool point = false;
    for (; at < text.size(); ++at) {
        char c = text[at];
        if (c == '.' && !point) {
            point = true;
        } else if (!isDigit(c)) {
            break;
        } else if (mantissa < powerOfTen(18)) {
            // Below 10^18 one more digit still fits in 64 bits, so up to 19 digits are kept.
            // "1.25" gives mantissa 125 and exponent -2.
            mantissa = mantissa * 10 + uint64_t(c - '0');
            if (point) --exponent;
        } else if (!point) {
            ++exponent;  // a digit past what the mantissa holds only scales it
        }
    }
    // Needs a character after the "e", which keeps text[digit] in range; "5e" reads as 5.
    if (at + 1 < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        size_t digit = at + 1;
        bool negativeExponent = text[digit] == '-';
        if (text[digit] == '+' || text[digit] == '-') ++digit;
        int written = 0;
        for (; digit < text.size() && isDigit(text[digit]); ++digit) {
            // Stops growing at six digits at most, while the loop still consumes the rest.
            if (written < kExponentLimit) written = written * 10 + (text[digit] - '0');
        }
        exponent += negativeExponent ? -written : written;
    }
    double value = scaled(double(mantissa), exponent);
    return negative ? -value : value;
}

std::string formatGeneral(double value, int digits) {
    if (value == 0.0 || !std::isfinite(value)) return "0";
    std::string text = value < 0 ? "-" : "";
    int exponent = 0;
    std::string shown = std::to_string(significand(std::fabs(value), digits, exponent));
    // 1234567 with 6 digits has exponent 6, so it becomes "1.23457e+06"; the power gets at least
    // two digits.
    if (exponent < -4 || exponent >= digits) {
        text += shown.substr(0, 1) + pointAnd(shown.substr(1)) + (exponent < 0 ? "e-" : "e+");
        std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
        return text + (power.size() < 2 ? "0" : "") + power;
    }
    if (exponent >= 0) return text + shown.substr(0, size_t(exponent) + 1) + pointAnd(shown.substr(size_t(exponent) + 1));
    // For 0.05 the exponent is -2, so one zero goes between the point and the digits.
    return text + "0" + pointAnd(std::string(size_t(-exponent - 1), '0') + shown);
}

}  // namespace decimal_text
