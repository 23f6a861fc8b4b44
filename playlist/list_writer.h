// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "playlist/list_line.h"
#include "playlist/playlist_entry.h"

// Builds the text of a play list file, lines ended by CR LF. In relative form the
// paths under the list file's folder start with "%BASE_DIR%", which reading undoes.
// Every line is one that reads back as what was written: a name or value that no line
// can carry whole (too long for a line, a line end inside) is refused.
class ListWriter {
public:
    ListWriter(const std::string& listFileName, bool relative);

    // False, and nothing added, when the name or an entry cannot be written whole.
    bool addListName(const std::string& name);
    bool addEntry(const PlaylistEntry& entry);
    const std::string& text() const { return text_; }

    // The factor as the shortest general notation (up to 6 digits, more only when
    // needed) that reads back to the same float.
    static std::string factorText(float factor);

private:
    // The entry line (directive null) or directive line ("#l") that gives path back, or
    // empty when none does.
    std::string pathLine(const char* directive, const std::string& path) const;
    // The directive line ("#a") that gives value back, or empty when none does.
    static std::string directiveLine(const char* directive, const std::string& value);
    // Whether the line reads back as this kind, letter and text, whole.
    static bool readsBackAs(const std::string& line, const ListLine& meant);
    static bool addDirective(std::string& lines, const char* directive, const std::string& value);
    static void addLine(std::string& lines, const std::string& line);
    void append(const std::string& lines);

    std::string folder_;
    bool relative_;
    std::string text_;
};
