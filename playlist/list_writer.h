// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "playlist/playlist_entry.h"

// Builds the text of a play list file, lines ended by CR LF. In relative form the
// paths under the list file's folder start with "%BASE_DIR%", which reading undoes.
class ListWriter {
public:
    ListWriter(const std::string& listFileName, bool relative);

    void addListName(const std::string& name);
    void addEntry(const PlaylistEntry& entry);
    const std::string& text() const { return text_; }

    // The factor as the shortest general notation (up to 6 digits, more only when
    // needed) that reads back to the same float.
    static std::string factorText(float factor);

private:
    void addLine(const std::string& line);
    void addOptional(const char* directive, const std::string& value);
    std::string pathText(const std::string& path) const;

    std::string folder_;
    bool relative_;
    std::string text_;
};
