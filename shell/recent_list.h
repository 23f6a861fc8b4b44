// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "resources/resource.h"
#include "shell/recent_store.h"

// The last files (kind 0) or play lists (kind 1) opened, most recent first, without
// duplicates whatever their capitals.
class RecentList {
public:
    enum Kind { kFiles = 0, kLists = 1 };
    // A name is kept when Windows' own limit on a path (32767 UTF-16 units, and the
    // NUL) lets it through; its value is read in up to kReadBytes of UTF-8.
    static constexpr int kEntryUnits = 32768;
    static constexpr int kReadBytes = kEntryUnits * 3;

    RecentList(int capacity, Kind kind);

    void load(RecentStore& store);
    void save(RecentStore& store) const;
    // Puts the name at the front. A name of kEntryUnits UTF-16 units or more is not
    // kept: a name is kept whole or not at all, never cut inside a character.
    void add(const char* name);
    // Takes the name out; false when it is not in the list.
    bool remove(const char* name);

    int capacity() const { return static_cast<int>(entries_.size()); }
    Kind kind() const { return kind_; }
    int count() const { return count_; }
    const char* entry(int index) const { return entries_[index].c_str(); }

    // Menu items: entry i has the command id baseId() + i and the text "&<i+1> name".
    int baseId() const { return kind_ == kLists ? IDM_RECENT_LISTS : IDM_RECENT_FILES; }
    std::string menuText(int index) const;
    // Entry i has an item in the popup that the next rebuild must remove. The first
    // starts set, for the placeholder item with the base id.
    bool inMenu(int index) const { return inMenu_[index]; }
    void setInMenu(int index, bool value) { inMenu_[index] = value; }

private:
    int find(const char* name) const;
    void moveTowardsEnd(int from, int to);

    std::vector<std::string> entries_;
    std::vector<bool> inMenu_;
    Kind kind_;
    int count_ = 0;
};
