// SPDX-License-Identifier: MIT
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(TextEncoding, OnlyWellFormedUtf8IsValid) {
    for (const std::string& valid :
         {""s, "abc"s, "\xC3\xA9"s, "\xE6\x97\xA5"s, "\xF0\x9F\x92\xB5"s, "\xEF\xBF\xBF"s})
        EXPECT_TRUE(platform::isValidUtf8(valid)) << valid;
    // In order: a lone continuation byte, a cut sequence, two overlong forms, a surrogate, a value
    // past U+10FFFF, a five-byte form, another cut sequence and a Latin-1 byte.
    for (const std::string& invalid : {"\x80"s, "\xC3"s, "\xC0\xAF"s, "\xE0\x80\xAF"s,
                                       "\xED\xA0\x80"s, "\xF4\x90\x80\x80"s, "\xF8\x88\x80\x80\x80"s,
                                       "\xE6\x97"s, "caf\xE9"s})
        EXPECT_FALSE(platform::isValidUtf8(invalid)) << invalid;
    // Only the cut lead byte is replaced; the z after it survives.
    EXPECT_EQ(platform::validUtf8("a\xC3z"), "a\xEF\xBF\xBDz");
}

// What Windows counts in a name: UTF-16 units, two for a character beyond the BMP.
TEST(TextEncoding, LengthsAndConversionsInUtf16Units) {
    const std::string text = "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x92\xB5";
    // Ten bytes make five units: one for each of the first three characters, two for the last.
    EXPECT_EQ(platform::utf16Length(text), 5u);
    EXPECT_EQ(platform::utf8ToUtf16(text), u"a\u00E9\u65E5\U0001F4B5");
    EXPECT_EQ(platform::utf16ToUtf8(platform::utf8ToUtf16(text)), text);
    EXPECT_EQ(platform::utf16ToUtf8(u"\xD800x\xDC00"), "\xEF\xBF\xBDx\xEF\xBF\xBD");
    // Each malformed byte counts as one unit.
    EXPECT_EQ(platform::utf16Length("\xFF\xFE"), 2u);
}

TEST(TextEncoding, LegacyBytesReadAsWindows1252) {
    // 0x81 has no character in Windows-1252 and becomes U+0081.
    EXPECT_EQ(platform::ansiToUtf8("caf\xE9 \x80\x9F\x81"), "caf\xC3\xA9 \xE2\x82\xAC\xC5\xB8\xC2\x81");
}

}  // namespace
