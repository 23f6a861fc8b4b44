// SPDX-License-Identifier: MIT
#include "playlist/list_reader.h"

#include <gtest/gtest.h>

#include "platform/memory_file.h"

namespace {

std::vector<std::string> linesOf(const std::string& text, int failingRead = 0) {
    platform::MemoryFile file(std::vector<uint8_t>(text.begin(), text.end()), failingRead);
    ListReader reader(file);
    std::vector<std::string> lines;
    std::string line;
    while (reader.nextLine(line)) lines.push_back(line);
    return lines;
}

TEST(ListReader, SplitsLinesAtLfOrCrLf) {
    using namespace std::string_literals;
    using Lines = std::vector<std::string>;
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"a\n\n", {"a", ""}},
        {"a\rb\r\r\n", {"a\rb\r"}},
        {"ab\0cd\nef"s, {"ab", "ef"}},
        {std::string(300, 'x') + "\r\ny", {std::string(255, 'x'), std::string(45, 'x'), "y"}},
        {std::string(255, 'x') + "\ny", {std::string(255, 'x'), "", "y"}},
    };
    for (const auto& [text, lines] : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        EXPECT_EQ(linesOf(text), lines);
    }
}

TEST(ListReader, AFailingReadEndsTheFile) {
    std::string text = std::string(5000, 'x') + "\nlast";
    EXPECT_EQ(linesOf(text, 2).size(), 17u);  // the first 4096 bytes only
}

}  // namespace
