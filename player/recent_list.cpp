// SPDX-License-Identifier: MIT
#include "player/recent_list.h"

#include <cstring>

#include "platform/text_compare.h"

// Keeps names newest first in a fixed number of slots, the first count_ of them in use and the
// rest empty. add and remove look a name up through find, ignoring case, and shift entries so that
// no gap arises. load fills the slots from a store, and save writes them all back, empty ones too.
RecentList::RecentList(int capacity, Kind kind)
    : entries_(capacity, Entry{}), inMenu_(capacity, false), kind_(kind) {
    if (capacity > 0) inMenu_[0] = true;
}

void RecentList::load(RecentStore& store) {
    count_ = 0;
    for (Entry& entry : entries_) entry.fill(0);
    if (store.created()) {
        save(store);
        return;
    }
    for (int i = 0; i < capacity(); ++i) {
        Entry& entry = entries_[i];
        long got = store.read(i, entry.data(), kEntryBytes);
        // A value that fills the whole entry without a terminator is no name we wrote.
        if (got < 0 || std::memchr(entry.data(), 0, kEntryBytes) == nullptr) {
            entry.fill(0);
            break;
        }
        // The first empty slot ends the list: names stored after a gap are not loaded, and the
        // next save overwrites them with empty entries.
        if (entry[0] == 0) break;
        ++count_;
    }
}

void RecentList::save(RecentStore& store) const {
    for (int i = 0; i < capacity(); ++i) store.write(i, entries_[i].data());
}

void RecentList::add(const char* name) {
    size_t length = std::strlen(name);
    if (length == 0 || length >= kEntryBytes || capacity() == 0) return;
    int found = find(name);
    // A known name only moves to the front: found at 2, entries 0 and 1 move to 1 and 2, over its
    // old copy.
    if (found >= 0) {
        moveTowardsEnd(0, found);
    } else {
        if (count_ < capacity()) ++count_;
        // When full, the oldest name drops out: with 4 slots, entry 3 is overwritten by entry 2.
        moveTowardsEnd(0, count_ - 1);
    }
    std::memcpy(entries_[0].data(), name, length + 1);
}

bool RecentList::remove(const char* name) {
    int found = find(name);
    if (found < 0) return false;
    for (int k = found; k + 1 < count_; ++k) entries_[k] = entries_[k + 1];
    entries_[count_ - 1].fill(0);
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
        if (platform::equalsIgnoringCase(entries_[i].data(), name)) return i;
    }
    return -1;
}

// Entries from..to-1 move one place on; entry `to` is overwritten.
void RecentList::moveTowardsEnd(int from, int to) {
    // Runs downwards so that each entry is copied before it is overwritten.
    for (int k = to; k > from; --k) entries_[k] = entries_[k - 1];
}
