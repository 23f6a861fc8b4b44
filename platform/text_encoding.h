// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// What a byte that starts no valid UTF-8 sequence decodes to.
constexpr char32_t kInvalidCodePoint = 0xFFFFFFFF;

// The code point at text[at], moving at past it; an invalid byte (a stray continuation,
// an overlong form, a surrogate, a cut sequence) gives kInvalidCodePoint and moves one.
char32_t nextCodePoint(std::string_view text, size_t& at);
bool isValidUtf8(std::string_view text);
// The UTF-16 units the text takes, which is what Windows counts in a name; an invalid
// byte counts as one.
size_t utf16Length(std::string_view utf8);
// Invalid bytes become U+FFFD.
std::string validUtf8(std::string_view bytes);
std::u16string utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::u16string_view units);
void appendUtf8(std::string& text, char32_t codePoint);

// Text written in the system's ANSI code page, as UTF-8 (Windows-1252 where the system
// has no such setting).
std::string ansiToUtf8(std::string_view bytes);

}  // namespace platform
