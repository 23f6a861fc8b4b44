// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The text encodings tags are written in, turned into UTF-8. Every function stops at
// the first NUL (a tag's terminator, or the separator of several values: the first
// value is the one shown) and never reads past size. What does not decode becomes
// U+FFFD, so that the result is always valid UTF-8.
namespace tag_text {

std::string fromLatin1(const uint8_t* bytes, size_t size);
// ID3v1 holds the writer's ANSI code page: read in this system's (Windows-1252 where
// the system has no such setting).
std::string fromAnsi(const uint8_t* bytes, size_t size);
// UTF-16 without a byte-order mark in the given order.
std::string fromUtf16(const uint8_t* bytes, size_t size, bool bigEndian);
// UTF-16 whose byte-order mark, when it has one, says the order (big-endian without).
std::string fromUtf16WithBom(const uint8_t* bytes, size_t size);
std::string fromUtf8(const uint8_t* bytes, size_t size);

// Trailing blanks are padding in fixed-size fields.
std::string trimmedRight(std::string text);

}  // namespace tag_text
