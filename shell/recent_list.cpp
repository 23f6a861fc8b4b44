// SPDX-License-Identifier: MIT
#include "shell/recent_list.h"

#include <algorithm>
#include <cstring>

#include "platform/text_compare.h"
#include "platform/text_encoding.h"

namespace {
// Keeps names in a fixed number of slots: the first count_ are filled, the rest are empty strings.
// load fills them from a RecentStore, add and remove shift them in memory, and save writes every
// slot, empty ones included, so that a removed name does not stay behind in the store.
bool keeps(const std::string& name) {
    return !name.empty() && platform::utf16Length(name) < size_t(RecentList::kEntryUnits);
}
}  // namespace

RecentList::RecentList(int capacity, Kind kind)
    : entries_(capacity), inMenu_(capacity, false), kind_(kind) {
    if (capacity > 0) inMenu_[0] = true;
}

void RecentList::load(RecentStore& store) {
    count_ = 0;
    for (std::string& entry : entries_) entry.clear();
    if (store.created()) {
        save(store);
        return;
    }
    std::vector<char> value(kReadBytes);
    for (int i = 0; i < capacity(); ++i) {
        // Zeros end a value stored without a terminator and wipe what the previous, longer value
        // left.
        std::fill(value.begin(), value.end(), 0);
        long got = store.read(i, value.data(), kReadBytes);
        // A value that fills the whole buffer without a terminator is no name we wrote.
        if (got < 0 || std::memchr(value.data(), 0, kReadBytes) == nullptr) break;
        std::string name = value.data();
        // An empty value ends the list, so the filled slots have no gaps.
        if (!keeps(name)) break;
        entries_[i] = std::move(name);
        ++count_;
    }
}

void RecentList::save(RecentStore& store) const {
    for (int i = 0; i < capacity(); ++i) store.write(i, entries_[i].c_str());
}

void RecentList::add(const char* name) {
    // Copied first, because name may point into entries_, which the shift below changes.
    std::string kept = name;
    if (!keeps(kept) || capacity() == 0) return;
    int found = find(name);
    if (found >= 0) {
        // With A, B, C kept, adding "c" moves A and B on and gives c, A, B in the new spelling.
        moveTowardsEnd(0, found);
    } else {
        if (count_ < capacity()) ++count_;
        moveTowardsEnd(0, count_ - 1);
    }
    entries_[0] = std::move(kept);
}

bool RecentList::remove(const char* name) {
    int found = find(name);
    if (found < 0) return false;
    for (int k = found; k + 1 < count_; ++k) entries_[k] = entries_[k + 1];
    entries_[count_ - 1].clear();
    --count_;
    return true;
}

std::string RecentList::menuText(int index) const {
    std::string text = "&" + std::to_string(index + 1) + " ";
    // An ampersand of the name is shown as itself, not as a mnemonic.
    for (const char* c = entry(index); *c; ++c) {
        if (*c == '&') text += '&';
        text += *c;
    }
    return text;
}

int RecentList::find(const char* name) const {
    for (int i = 0; i < count_; ++i) {
        if (platform::equalsIgnoringCase(entries_[i].c_str(), name)) return i;
    }
    return -1;
}

// Entries from..to-1 move one place on; entry `to` is overwritten.
void RecentList::moveTowardsEnd(int from, int to) {
    // Runs from the end down, so that each entry is copied before it is overwritten.
    for (int k = to; k > from; --k) entries_[k] = entries_[k - 1];
}
