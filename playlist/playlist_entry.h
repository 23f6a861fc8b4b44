// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// One media file of a play list, with the values its list file attaches to it. The
// optional texts are empty when absent: an empty value never makes one present.
struct PlaylistEntry {
    static constexpr float kDefaultScaleFactor = 32768.0f;

    explicit PlaylistEntry(std::string name) : path(std::move(name)) {}
    // A copy keeps the texts and numbers, never the sort key or the marks.
    PlaylistEntry(const PlaylistEntry& other)
        : path(other.path),
          displayName(other.displayName),
          pathL(other.pathL),
          pathI(other.pathI),
          factor(other.factor),
          scaleFactor(other.scaleFactor) {}
    PlaylistEntry& operator=(const PlaylistEntry&) = delete;

    void setDisplayName(const std::string& text) { displayName = text; }
    void setPathL(const std::string& text) { pathL = text; }
    void setPathI(const std::string& text) { pathI = text; }
    // A negative factor is refused and the old one kept.
    bool setFactor(float value) {
        if (value < 0) return false;
        factor = value;
        return true;
    }

    std::string path;
    std::string displayName;
    std::string pathL;
    std::string pathI;
    float factor = 1.0f;
    float scaleFactor = kDefaultScaleFactor;
    int32_t sortKey = 0;
    bool removeMark = false;
    bool moveMark = false;
};

// The entry's title, or the file name of its path.
std::string entryLabel(const PlaylistEntry& entry);
