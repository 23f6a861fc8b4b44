// SPDX-License-Identifier: MIT
#include "platform/text_compare.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCompare, CaseIsIgnoredInTheCommonScripts) {
    const std::pair<const char*, const char*> same[] = {
        {"ABC.mp3", "abc.MP3"},
        {"\xC3\x84\xC3\x96\xC3\x9C", "\xC3\xA4\xC3\xB6\xC3\xBC"},  // ÄÖÜ äöü
        {"\xC3\x9E", "\xC3\xBE"},                                  // Þ þ
        {"\xC5\xB8", "\xC3\xBF"},                                  // Ÿ ÿ
        {"\xC4\x80\xC5\x81\xC5\xBD", "\xC4\x81\xC5\x82\xC5\xBE"},  // ĀŁŽ āłž
        {"\xCE\x91\xCE\xA9\xCE\x86", "\xCE\xB1\xCF\x89\xCE\xAC"},  // ΑΩΆ αωά
        {"\xCF\x82", "\xCE\xA3"},                                  // ς Σ
        {"\xC2\xB5", "\xCE\x9C"},                                  // µ Μ
        {"\xD0\x96\xD0\x81\xD2\x90", "\xD0\xB6\xD1\x91\xD2\x91"},  // ЖЁҐ жёґ
    };
    for (auto [a, b] : same) {
        EXPECT_TRUE(platform::equalsIgnoringCase(a, b)) << a << " " << b;
        EXPECT_TRUE(platform::equalsIgnoringCase(b, a)) << a << " " << b;
    }
    const std::pair<const char*, const char*> different[] = {
        {"a", "b"},
        {"ab", "a"},
        {"\xC3\x97", "\xC3\xB7"},  // × and ÷ are no letters
        {"\xC3\x9F", "ss"},         // ß has no one-letter capital
        {"\xC4\xB0", "i"},          // İ is not I
        {"\xC3", "\xC3\xA4"},       // a cut sequence is itself only
        {"\xC3x", "\xE3x"},
    };
    for (auto [a, b] : different) EXPECT_FALSE(platform::equalsIgnoringCase(a, b)) << a << " " << b;
    EXPECT_TRUE(platform::equalsIgnoringCase("\xFF\xC3", "\xFF\xC3"));
}

TEST(TextCompare, EndingsCompareWithoutCase) {
    EXPECT_TRUE(platform::endsWithIgnoringCase("x.M3U8", ".m3u8"));
    EXPECT_TRUE(platform::endsWithIgnoringCase("\xD0\x96.LST", ".lst"));
    EXPECT_TRUE(platform::endsWithIgnoringCase("a\xC3\x84", "\xC3\xA4"));
    EXPECT_FALSE(platform::endsWithIgnoringCase("st", ".lst"));
}

}  // namespace
