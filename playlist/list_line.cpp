// SPDX-License-Identifier: MIT
#include "playlist/list_line.h"

#include <cctype>

#include "platform/text_encoding.h"

namespace {

// Sorts one line into nothing, directive or entry, without touching the file system. Blanks are
// skipped only to detect an empty line, so an entry keeps its own.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

ListLine ListLine::parse(const std::string& line) {
    size_t start = 0;
    while (start < line.size() && isBlank(line[start])) ++start;
    if (start == line.size()) return {};
    // Tests the very first character: an indented "#" makes an entry.
    if (line[0] == '#') {
        if (line.size() < 2) return {kDirective, 0, ""};
        size_t value = 2;
        while (value < line.size() && isBlank(line[value])) ++value;
        char letter = char(std::tolower(static_cast<unsigned char>(line[1])));
        return {kDirective, letter, line.substr(value)};
    }
    if (platform::utf16Length(line) == 1) return {};
    return {kEntry, 0, line};
}
