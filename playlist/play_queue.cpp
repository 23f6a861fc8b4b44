// SPDX-License-Identifier: MIT
#include "playlist/play_queue.h"

#include <algorithm>

#include "playlist/list_file_name.h"

// Builds and edits a flat list in which entries naming list files are replaced by what those lists
// hold. The centre is assignFrom: it empties the queue, expands the source entry by entry through
// loadNested, then takes over the source's settings and keeps a copy of it, which save writes
// unless saveFlattened is on. addSelection flattens new names in a temporary queue and copies them
// in. The edits overridden here also shift, zero or wrap currentIndex_, on which the neighbour
// lookups rest.
PlayQueue::PlayQueue() {
    PlayQueue::clear(true);
    // The base class starts with both switches on. Here they start off, so paths from nested lists
    // are kept without a check or a box until other settings are made.
    setCheckEntries(false);
    setWarnInvalid(false);
    setSaveRelative(true);
    setSaveFlattened(false);
}

bool PlayQueue::save(const char* fileName) {
    if (saveFlattened()) return Playlist::save(fileName);
    return sourceCopy_ && sourceCopy_->save(fileName);
}

void PlayQueue::clear(bool constructing) {
    Playlist::clear(constructing);
    currentIndex_ = 0;
    sourceCopy_.reset();
}

int PlayQueue::load(const char* fileName, bool append, bool expandNested) {
    return expandNested ? Playlist::load(fileName, append, true) : 0;
}

PlayQueue& PlayQueue::assignFrom(const Playlist& source) {
    if (&source == this) {  // the clear would empty the source first
        Playlist copy(source);
        return assignFrom(copy);
    }
    clear(false);
    // The nested loads below run at depth 1 or more and never reset the read limits themselves, so
    // all nested lists of one source share a single budget.
    beginTopLevelRead();
    for (int i = 0; i < source.count() && count() < kCapacity; ++i) {
        const PlaylistEntry& entry = source.entryAt(i);
        if (isListFileName(entry.path.c_str()))
            loadNested(entry.path);
        else
            appendCopy(entry);
    }
    // Comes after the expansion, which therefore runs under the queue's own check and warning
    // switches rather than the source's.
    copySettingsFrom(source);
    sourceCopy_ = std::make_unique<Playlist>(source);
    return *this;
}

std::unique_ptr<PlayQueue> PlayQueue::flattened(const Playlist& list) const {
    auto queue = std::make_unique<PlayQueue>();
    // Set before assignFrom, which reads the nested lists under these switches and then overwrites
    // them with those of list.
    queue->setCheckEntries(true);
    queue->setWarnInvalid(true);
    queue->setOwnerWindow(ownerWindow());
    queue->assignFrom(list);
    return queue;
}

int PlayQueue::addSelection(std::string_view buffer, bool joinFolder, int placement,
                            int position) {
    Playlist selection;
    selection.setOwnerWindow(ownerWindow());
    selection.addSelection(buffer, joinFolder, 0, 0);
    if (position == -1) position = count();
    if (position < 0 || position > count() || placement < 0 || placement > 2) return 0;
    // Replacing from the start makes the selection the new source that save writes. The other
    // placements leave sourceCopy_ as it was. The result is 0 here, not a count.
    if (placement == 0 && position == 0) {
        assignFrom(selection);
        return 0;
    }
    std::unique_ptr<PlayQueue> flat = flattened(selection);
    // A replacement frees the places from position on before filling them: with 10 entries and
    // position 3, the room is kCapacity - 3, not kCapacity - 10.
    int room = kCapacity - (placement == 0 ? position : count());
    int n = std::min(flat->count(), room);
    if (placement == 0) {
        truncate(position);
        if (position <= currentIndex_) currentIndex_ = 0;
    } else if (placement == 2 && currentIndex_ >= position) {
        currentIndex_ += n;
    }
    int at = placement == 1 ? count() : position;
    openGap(at, n);
    for (int i = 0; i < n; ++i)
        setEntry(at + i, std::make_unique<PlaylistEntry>(flat->entryAt(i)));
    return n;
}

void PlayQueue::shuffle() {
    Playlist::shuffle();
    currentIndex_ = 0;
}

void PlayQueue::sortRange(int from, int to) {
    Playlist::sortRange(from, to);
    currentIndex_ = 0;
}

bool PlayQueue::moveMarkedUp() {
    if (!Playlist::moveMarkedUp()) return false;
    currentIndex_ = 0;
    return true;
}

bool PlayQueue::moveMarkedDown() {
    if (!Playlist::moveMarkedDown()) return false;
    currentIndex_ = 0;
    return true;
}

bool PlayQueue::insertEntry(std::unique_ptr<PlaylistEntry> entry, int position) {
    if (!Playlist::insertEntry(std::move(entry), position)) return false;
    // Keeps the same entry current when one goes in at or before it: index 4 becomes 5 for
    // position 2. The first entry of an empty queue must leave the index at 0, hence the count
    // test.
    if (position <= currentIndex_ && count() > 1) ++currentIndex_;
    return true;
}

bool PlayQueue::insertFile(const std::string& name, int position) {
    return insertEntry(std::make_unique<PlaylistEntry>(name), position);
}

int PlayQueue::removeMarked() {
    bool removed = Playlist::removeMarked() > 0;
    wrapCurrentIndex();
    return removed ? 1 : 0;
}

bool PlayQueue::removeAt(int position) {
    bool removed = Playlist::removeAt(position);
    wrapCurrentIndex();
    return removed;
}

bool PlayQueue::removeFile(const std::string& name) {
    bool removed = Playlist::removeFile(name);
    // Without this, saving the source copy would write the removed file back into the list.
    if (sourceCopy_) sourceCopy_->removeFile(name);
    wrapCurrentIndex();
    return removed;
}

void PlayQueue::wrapCurrentIndex() {
    // Index 4 after a fifth entry is removed gives 4 % 4 = 0, the start. The count test avoids a
    // division by zero.
    currentIndex_ = count() > 0 ? currentIndex_ % count() : 0;
}

// ---- the current entry and its neighbours ----

bool PlayQueue::setCurrentIndex(int position) {
    if (position < 0 || position >= count()) return false;
    currentIndex_ = position;
    return true;
}

int PlayQueue::previousIndex() const {
    if (count() == 0) return -1;
    // Of five entries, the one before 0 is 4. An index past the end also gives the last position.
    return currentIndex_ <= 0 || currentIndex_ > count() ? count() - 1 : currentIndex_ - 1;
}

int PlayQueue::nextIndex() const {
    if (count() == 0) return -1;
    return currentIndex_ >= count() - 1 || currentIndex_ < 0 ? 0 : currentIndex_ + 1;
}

namespace {
std::string displayNameAt(const Playlist& list, int position) {
    // Position -1 stands for an empty queue and must not reach entryAt, which checks no bounds.
    return position < 0 ? std::string() : list.entryAt(position).displayName;
}
std::string pathAt(const Playlist& list, int position) {
    return position < 0 ? std::string() : list.entryAt(position).path;
}
}  // namespace

std::string PlayQueue::previousDisplayName() const { return displayNameAt(*this, previousIndex()); }
std::string PlayQueue::previousPath() const { return pathAt(*this, previousIndex()); }
std::string PlayQueue::nextDisplayName() const { return displayNameAt(*this, nextIndex()); }
std::string PlayQueue::nextPath() const { return pathAt(*this, nextIndex()); }
