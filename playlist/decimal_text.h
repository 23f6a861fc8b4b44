// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// Decimal numbers of play list files (the #f factor), read and written here rather
// than by the C library, whose floating-point parser and formatter would each add
// tens of kilobytes to Tarvoly.exe.
namespace decimal_text {

// The value of an optional sign, digits with an optional point, and an optional
// exponent; reading stops at the first character that does not fit.
double parse(std::string_view text);

// The value with the given number of significant digits (1 to 17) in general notation,
// as printf's "%.*g" writes it.
std::string formatGeneral(double value, int digits);

}  // namespace decimal_text
