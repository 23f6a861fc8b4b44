// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// What one line of a play list file says: nothing (a blank line, a line of one
// character), a directive with its letter and value, or an entry naming a file as
// written, before the base folder is put in.
struct ListLine {
    enum Kind { kNothing, kDirective, kEntry };

    static ListLine parse(const std::string& line);
    bool operator==(const ListLine& other) const {
        return kind == other.kind && letter == other.letter && text == other.text;
    }

    Kind kind = kNothing;
    char letter = 0;  // a directive's second character, in lower case
    std::string text;
};
