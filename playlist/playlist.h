// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_file.h"
#include "platform/message_box.h"
#include "playlist/playlist_entry.h"

// A play list in memory: up to kCapacity owned entries, the list's name, four
// switches, the depth of nested list reads under way and the window that owns its
// message boxes. Clearing and reading a file are virtual, so that a PlayQueue's versions
// are the ones its own calls reach. Saving and editing, which a PlayQueue redefines
// too, are not: they are called on the object's own type, and the player, which never
// edits or saves a list, does not carry them.
class Playlist {
public:
    // As many entries as a list names, up to a bound on what one open may cost.
    static constexpr int kCapacity = 1 << 18;
    // Appending one entry stops here; only addSelection fills the last position.
    static constexpr int kAppendLimit = kCapacity - 1;
    static constexpr int kMaxNesting = 8;
    // Nested list files, and bytes of list files, that one top-level read may take: a
    // list that names itself several times would otherwise be read a number of times
    // exponential in the nesting.
    static constexpr int kMaxNestedReads = 4096;
    static constexpr uint64_t kMaxReadBytes = uint64_t(64) << 20;

    Playlist();
    // A deep copy of the entries, switches, name and owner; nothing being read.
    Playlist(const Playlist& source);
    Playlist& operator=(const Playlist&) = delete;

    virtual void clear(bool constructing);
    // Reads a play list file into the list; returns the entries it added (nested lists'
    // included). Shows "Error opening playlist" when it adds none.
    virtual int load(const char* fileName, bool append, bool expandNested);
    virtual ~Playlist();

    bool save(const char* fileName);
    // buffer: zero-terminated names ended by an empty one (or by the buffer's end).
    int addSelection(std::string_view buffer, bool joinFolder, int placement, int position);
    void shuffle();
    void sortRange(int from, int to);
    bool insertEntry(std::unique_ptr<PlaylistEntry> entry, int position);
    bool insertFile(const std::string& name, int position);
    int removeMarked();
    bool removeAt(int position);
    bool removeFile(const std::string& name);

    bool appendFile(const std::string& name);
    bool appendCopy(const PlaylistEntry& entry);
    int count() const { return int(entries_.size()); }
    // Positions 0 to count() - 1.
    PlaylistEntry& entryAt(int position) { return *entries_[position]; }
    const PlaylistEntry& entryAt(int position) const { return *entries_[position]; }

    bool moveMarkedUp();
    bool moveMarkedDown();
    // "5. Title" for position 4, or the file name when there is no title or
    // fileNameOnly; empty outside the list.
    std::string formatNumberedLabel(int position, bool fileNameOnly) const;

    const std::optional<std::string>& listName() const { return listName_; }
    bool checkEntries() const { return checkEntries_; }
    bool warnInvalid() const { return warnInvalid_; }
    bool saveRelative() const { return saveRelative_; }
    bool saveFlattened() const { return saveFlattened_; }
    void setCheckEntries(bool on) { checkEntries_ = on; }
    void setWarnInvalid(bool on) { warnInvalid_ = on; }
    void setSaveRelative(bool on) { saveRelative_ = on; }
    void setSaveFlattened(bool on) { saveFlattened_ = on; }
    int nestingDepth() const { return nestingDepth_; }
    void* ownerWindow() const { return ownerWindow_; }
    void setOwnerWindow(void* window) { ownerWindow_ = window; }
    // Reading keeps its boxes in boxes (null: shows them) for the window to show later,
    // each question answered Yes meanwhile.
    void keepBoxesIn(std::vector<platform::MessageBoxRequest>* boxes) { keptBoxes_ = boxes; }

protected:
    // Copies what assignFrom takes over after flattening.
    void copySettingsFrom(const Playlist& source);
    // Makes room for n entries at position (count() + n <= kCapacity).
    void openGap(int position, int n);
    // Destroys the entries for which removes is true, keeping the others' order;
    // returns how many.
    int removeWhere(const std::function<bool(const PlaylistEntry&)>& removes);
    // Takes the entry at position out, closing the gap.
    void closeGap(int position);
    void setEntry(int position, std::unique_ptr<PlaylistEntry> entry);
    // Destroys the entries from position on.
    void truncate(int position);
    // A read or flattening asked for by the user starts: each of its boxes may show
    // once again, and its nested reads and bytes are counted from zero.
    void beginTopLevelRead();
    // A nested list file: read it one level deeper unless the limit is reached.
    // Returns the entries added, or -1 when refused.
    int loadNested(const std::string& path);
    void showRecursionError();
    void warnInvalidEntry(const std::string& path);
    bool acceptedByCheck(const std::string& path);
    // The file a list is read from; tests and the fuzz target read lists from memory.
    virtual std::unique_ptr<platform::InputFile> openListFile(const char* name);

private:
    // One entry into position, refused at kAppendLimit entries or outside 0..count.
    bool storeAt(std::unique_ptr<PlaylistEntry> entry, int position);
    // One line of a list file read into the list: the entries it added, or -1 when the
    // nesting limit refused the list it names.
    int readLine(const std::string& line, bool tooLong, const std::string& baseFolder,
                 bool expandNested);
    void applyDirective(char letter, const std::string& value, const std::string& baseFolder);
    void showUnableToOpen(const char* fileName);
    int showBox(const std::string& text, const char* caption, unsigned flags);

    std::vector<std::unique_ptr<PlaylistEntry>> entries_;
    std::optional<std::string> listName_;
    bool checkEntries_ = true;
    bool warnInvalid_ = true;
    bool saveRelative_ = true;
    bool saveFlattened_ = false;
    int nestingDepth_ = 0;
    void* ownerWindow_ = nullptr;
    std::vector<platform::MessageBoxRequest>* keptBoxes_ = nullptr;
    // The label an #EXTINF line gave the entry that follows it.
    std::string nextLabel_;
    bool recursionShown_ = false;
    bool unableShown_ = false;
    int nestedReads_ = 0;
    uint64_t bytesLeft_ = kMaxReadBytes;
};
