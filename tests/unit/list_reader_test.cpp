// SPDX-License-Identifier: MIT
#include "playlist/list_reader.h"

#include <gtest/gtest.h>

#include "platform/memory_file.h"

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// Each line, with "!" in front when it was too long.
Lines linesOf(const std::string& bytes, bool utf8Only = false, int failingRead = 0,
              uint64_t budget = 1 << 20) {
    platform::MemoryFile file(std::vector<uint8_t>(bytes.begin(), bytes.end()), failingRead);
    ListReader reader(file, utf8Only, budget);
    Lines lines;
    std::string line;
    bool tooLong = false;
    while (reader.nextLine(line, tooLong)) lines.push_back(tooLong ? "!" + line : line);
    return lines;
}

// The UTF-16 form of Latin-1 text, with a byte-order mark.
std::string utf16(const std::string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : text) bytes += bigEndian ? "\0"s + c : c + "\0"s;
    return bytes;
}

TEST(ListReader, SplitsLinesAtLfOrCrLf) {
    std::string x254(ListReader::kMaxLine - 1, 'x'), x255(ListReader::kMaxLine, 'x');
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"a\n\n", {"a", ""}},
        {"a\rb\r\r\n", {"a\rb\r"}},
        {"a\r", {"a\r"}},
        {"ab\0cd\nef"s, {"ab", "ef"}},
        // The CR of a line end is never part of the line, whatever the line's length.
        {x254 + "\r\ny", {x254, "y"}},
        {x255 + "\r\ny", {x255, "y"}},
        {x255 + "\ny", {x255, "y"}},
    };
    for (const auto& [text, lines] : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        EXPECT_EQ(linesOf(text), lines);
    }
}

// Longer lines are one line, reported too long: their tail is no line of its own.
TEST(ListReader, ALineLongerThanTheLimitIsOneLineTooLong) {
    std::string y300(ListReader::kMaxLine + 45, 'y');
    Lines lines = linesOf(y300 + "\r\nnext\n" + std::string(5 * ListReader::kMaxLine, 'z') + "\nlast");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "!" + y300);
    EXPECT_EQ(lines[1], "next");
    EXPECT_EQ(lines[2][0], '!');
    EXPECT_EQ(lines[3], "last");
    // The limit counts UTF-16 units: as many two-byte letters fit, one more does not.
    std::string ae255;
    for (size_t i = 0; i < ListReader::kMaxLine; ++i) ae255 += "\xC3\xA4";
    EXPECT_EQ(linesOf(ae255 + "\n" + ae255 + "\xC3\xA4"), (Lines{ae255, "!" + ae255 + "\xC3\xA4"}));
}

TEST(ListReader, ByteOrderMarksAndLegacyCodePage) {
    const std::string cafe = "caf\xC3\xA9.mp3";
    const struct {
        std::string bytes;
        bool utf8Only;
        Lines lines;
    } cases[] = {
        {"\xEF\xBB\xBF" "a.mp3\r\nb.mp3", false, {"a.mp3", "b.mp3"}},
        {utf16("a.mp3\r\nb.mp3\n", false), false, {"a.mp3", "b.mp3"}},
        {utf16("a.mp3\r\nb.mp3\n", true), false, {"a.mp3", "b.mp3"}},
        {"\xFF\xFE\x16\x04\x0A\x00\x3D\xD8\xB5\xDC"s, false, {"\xD0\x96", "\xF0\x9F\x92\xB5"}},
        {"\xFF\xFE\x00\xD8x\x00"s, false, {"\xEF\xBF\xBDx"}},  // a lone surrogate
        // Windows-1252 where the line is no UTF-8, line by line.
        {"caf\xE9.mp3\n" + cafe + "\n\x80\x9F\n", false, {cafe, cafe, "\xE2\x82\xAC\xC5\xB8"}},
        {"caf\xE9.mp3\n", true, {"caf\xEF\xBF\xBD.mp3"}},
        {"\xFF\xFE" "a\x00\n\x00" "b"s, false, {"a"}},  // the odd byte at the end is dropped
        // Without a mark, UTF-16 that shows itself plainly; a stray NUL is no sign.
        {utf16("a.mp3\r\n\xE4.mp3\n", false).substr(2), false, {"a.mp3", "\xC3\xA4.mp3"}},
        {utf16("a.mp3\r\n\xE4.mp3\n", true).substr(2), false, {"a.mp3", "\xC3\xA4.mp3"}},
        {"a.mp3\n\x00x\nb.mp3\n"s, false, {"a.mp3", "", "b.mp3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 12));
        EXPECT_EQ(linesOf(c.bytes, c.utf8Only), c.lines);
    }
}

TEST(ListReader, AFailingReadOrASpentBudgetEndsTheFile) {
    std::string text = std::string(5000, 'x') + "\nlast";
    EXPECT_EQ(linesOf(text, false, 2), Lines{std::string(4096, 'x')});
    uint64_t budget = 6;
    std::string bytes = "a.mp3\nb.mp3\n";
    platform::MemoryFile file(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ListReader reader(file, false, budget);
    std::string line;
    bool tooLong = false;
    EXPECT_TRUE(reader.nextLine(line, tooLong));
    EXPECT_FALSE(reader.nextLine(line, tooLong));
    EXPECT_EQ(budget, 0u);
}

}  // namespace
