// SPDX-License-Identifier: MIT
#include "platform/text_encoding.h"

namespace platform {
namespace {

// Windows-1252's bytes 0x80 to 0x9F; the five it leaves undefined stay the C1 controls,
// as Windows maps them.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

// Without a system code page to ask, lists from Windows are most often Windows-1252.
std::string ansiToUtf8(std::string_view bytes) {
    std::string text;
    for (char byte : bytes) {
        unsigned char b = static_cast<unsigned char>(byte);
        appendUtf8(text, b >= 0x80 && b < 0xA0 ? kWindows1252High[b - 0x80] : char32_t(b));
    }
    return text;
}

}  // namespace platform
