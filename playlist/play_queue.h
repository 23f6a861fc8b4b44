// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "playlist/playlist.h"

// The flattened form of a list: every entry that names another list file replaced by
// that list's entries, nested up to Playlist::kMaxNesting levels. It keeps a current
// position and a copy of the list it was built from, which it saves unless told to
// save itself.
class PlayQueue : public Playlist {
public:
    PlayQueue();
    PlayQueue(const PlayQueue&) = delete;
    PlayQueue& operator=(const PlayQueue&) = delete;

    void clear(bool constructing) override;
    // Reads only as a nested read (expandNested); otherwise returns 0.
    int load(const char* fileName, bool append, bool expandNested) override;

    // In place of the list's own edits (which are not virtual); a new order starts
    // from the first entry.
    bool save(const char* fileName);
    // placement 0 replaces from position, 1 appends, 2 inserts; nested lists expanded.
    int addSelection(std::string_view buffer, bool joinFolder, int placement, int position);
    void shuffle();
    void sortRange(int from, int to);
    bool moveMarkedUp();
    bool moveMarkedDown();
    bool insertEntry(std::unique_ptr<PlaylistEntry> entry, int position);
    bool insertFile(const std::string& name, int position);
    // 1 when any entry was removed, else 0.
    int removeMarked();
    bool removeAt(int position);
    bool removeFile(const std::string& name);

    // Makes this queue the flattened copy of source and keeps a copy of source.
    PlayQueue& assignFrom(const Playlist& source);

    int currentIndex() const { return currentIndex_; }
    // Positions 0 to count() - 1 only.
    bool setCurrentIndex(int position);
    // The neighbours of the current entry, wrapping at both ends; -1 when empty.
    int previousIndex() const;
    int nextIndex() const;
    // Their titles and paths; empty when the queue is empty or the title absent.
    std::string previousDisplayName() const;
    std::string previousPath() const;
    std::string nextDisplayName() const;
    std::string nextPath() const;
    const Playlist* sourceCopy() const { return sourceCopy_.get(); }

private:
    // A flattened copy of list, expanded with the entry checks and warnings on.
    std::unique_ptr<PlayQueue> flattened(const Playlist& list) const;
    // Keeps the current position inside the queue after removals.
    void wrapCurrentIndex();

    int currentIndex_ = 0;
    std::unique_ptr<Playlist> sourceCopy_;
};
