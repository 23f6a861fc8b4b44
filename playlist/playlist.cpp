// SPDX-License-Identifier: MIT
#include "playlist/playlist.h"

#include <algorithm>
#include <random>
#include <vector>

#include "platform/file_replace.h"
#include "platform/output_file.h"
#include "platform/text_compare.h"
#include "platform/thread.h"
#include "playlist/list_paths.h"
#include "playlist/list_writer.h"

namespace {

// Holds a play list's entries in order, edits them and writes them to a list file. Insertions go
// through openGap, which leaves empty slots, and setEntry, which fills them; the other methods
// dereference slots without a null check, so the slots must be filled before anything else walks
// the list. Shuffling and moving write sortKey values and let sortRange reorder the stretch, so
// keys left by one operation mean nothing to the next. Saving builds the whole text first and
// touches the disk afterwards.
constexpr int32_t kMaxShuffleKey = 32767;
constexpr const char* kSavingSuffix = ".saving";
constexpr size_t kWriteChunk = size_t(1) << 20;

// The source of shuffle's keys, seeded from the clock the first time a list is cleared.
std::mt19937& shuffleGenerator() {
    static std::mt19937 generator(
        platform::clockMs());
    return generator;
}

// The names of a multiple-selection buffer, at most limit of them.
std::vector<std::string> selectionNames(std::string_view buffer, bool joinFolder, int limit) {
    std::vector<std::string> names;
    std::string folder;
    bool first = true;
    while (!buffer.empty() && int(names.size()) < limit) {
        // Without a terminator find gives npos, which min turns into the buffer's length, so a
        // last name may end at the buffer's end.
        size_t end = std::min(buffer.find('\0'), buffer.size());
        std::string name(buffer.substr(0, end));
        buffer.remove_prefix(std::min(end + 1, buffer.size()));
        if (name.empty()) break;
        // With joinFolder the first name is the folder: "C:\Music", "a.mp3", "b.mp3" give
        // "C:\Music\a.mp3" and "C:\Music\b.mp3", while a folder alone gives no names.
        if (joinFolder && first) {
            folder = name;
            if (folder.back() != '\\') folder += '\\';
        } else {
            names.push_back(joinFolder ? folder + name : name);
        }
        first = false;
    }
    return names;
}

}  // namespace

Playlist::Playlist() { Playlist::clear(true); }

// Every entry, the 1024th that only a selection can add included.
Playlist::Playlist(const Playlist& source) : Playlist() {
    entries_.reserve(source.entries_.size());
    // Pushed directly, because storeAt would refuse the last of kCapacity entries.
    for (const auto& entry : source.entries_)
        entries_.push_back(std::make_unique<PlaylistEntry>(*entry));
    copySettingsFrom(source);
}

Playlist::~Playlist() = default;

void Playlist::copySettingsFrom(const Playlist& source) {
    checkEntries_ = source.checkEntries_;
    warnInvalid_ = source.warnInvalid_;
    saveRelative_ = source.saveRelative_;
    saveFlattened_ = source.saveFlattened_;
    // A source without a name leaves this list's own name in place.
    if (source.listName_) listName_ = source.listName_;
    ownerWindow_ = source.ownerWindow_;
}

// The switches and the owner window survive a clear. The depth goes to zero, so a nested read must
// append rather than clear.
void Playlist::clear(bool) {
    shuffleGenerator();
    entries_.clear();
    listName_.reset();
    nestingDepth_ = 0;
}

// ---- storage ----

bool Playlist::appendFile(const std::string& name) {
    return storeAt(std::make_unique<PlaylistEntry>(name), count());
}

bool Playlist::appendCopy(const PlaylistEntry& entry) {
    return storeAt(std::make_unique<PlaylistEntry>(entry), count());
}

bool Playlist::storeAt(std::unique_ptr<PlaylistEntry> entry, int position) {
    // A position equal to count() appends. On refusal the entry, owned by this call, is destroyed.
    if (count() >= kAppendLimit || position < 0 || position > count()) return false;
    openGap(position, 1);
    setEntry(position, std::move(entry));
    return true;
}

void Playlist::openGap(int position, int n) {
    entries_.resize(entries_.size() + size_t(n));
    // Moving from the back keeps overlapping slots from being overwritten. With 5 entries,
    // position 2 and n 2, entries 2 to 4 land in 4 to 6, and slots 2 and 3 are left null.
    std::move_backward(entries_.begin() + position, entries_.end() - n, entries_.end());
}

void Playlist::closeGap(int position) { entries_.erase(entries_.begin() + position); }

void Playlist::setEntry(int position, std::unique_ptr<PlaylistEntry> entry) {
    entries_[position] = std::move(entry);
}

void Playlist::truncate(int position) {
    // The test keeps resize from growing the list with null slots.
    if (position < count()) entries_.resize(size_t(position));
}

// ---- saving ----

// Written beside the old file and put in its place only once whole, so that a save
// that fails leaves the old list as it was.
bool Playlist::save(const char* fileName) {
    ListWriter writer(fileName, saveRelative_);
    // A name or entry the writer refuses ends the save before any file is created.
    if (listName_ && !writer.addListName(*listName_)) return false;
    for (const auto& entry : entries_) {
        if (!writer.addEntry(*entry)) return false;
    }
    std::string temporary = std::string(fileName) + kSavingSuffix;
    std::unique_ptr<platform::OutputFile> file = platform::createOutputFile(temporary.c_str());
    if (!file) return false;
    const std::string& text = writer.text();
    bool written = true;
    // Chunks keep each length within uint32_t: 2.5 MiB of text goes out as 1, 1 and 0.5 MiB. The
    // first failed write ends the loop.
    for (size_t at = 0; at < text.size() && written; at += kWriteChunk)
        written = file->write(text.data() + at, uint32_t(std::min(kWriteChunk, text.size() - at)));
    // close comes first in the test so that it also runs after a failed write, and its own failure
    // counts as a failed save.
    if (!file->close() || !written) {
        platform::removeFile(temporary.c_str());
        return false;
    }
    return platform::replaceFile(temporary.c_str(), fileName);
}

// ---- editing ----

int Playlist::addSelection(std::string_view buffer, bool joinFolder, int placement,
                           int position) {
    // The clear comes before the range check, so afterwards only -1 and 0 are valid positions.
    if (placement == 0) clear(false);
    if (position == -1) position = count();
    if (position < 0 || position > count()) return 0;
    std::vector<std::string> names;
    // Every name is checked before the gap is opened, since a check may show a box and the list
    // must not have null slots then.
    for (std::string& name : selectionNames(buffer, joinFolder, kAppendLimit)) {
        if (acceptedByCheck(name)) names.push_back(std::move(name));
    }
    // The bound is kCapacity, one more than storeAt allows. With 262140 entries and 10 accepted
    // names, the first 4 are added.
    int n = std::min(int(names.size()), kCapacity - count());
    openGap(position, n);
    for (int i = 0; i < n; ++i) setEntry(position + i, std::make_unique<PlaylistEntry>(names[i]));
    return n;
}

void Playlist::shuffle() {
    std::uniform_int_distribution<int32_t> keys(0, kMaxShuffleKey);
    // Keys may repeat; entries with equal keys end up in no particular order.
    for (int i = 0; i < count(); ++i) entries_[i]->sortKey = keys(shuffleGenerator());
    sortRange(0, -1);
}

void Playlist::sortRange(int from, int to) {
    // The end is exclusive, and a negative or too large one means the whole rest: (3, -1) on 10
    // entries sorts 3 to 9.
    if (to < 0 || to > count()) to = count();
    from = std::max(from, 0);
    if (from >= to) return;
    std::sort(entries_.begin() + from, entries_.begin() + to,
              [](const auto& a, const auto& b) { return a->sortKey < b->sortKey; });
}

bool Playlist::insertEntry(std::unique_ptr<PlaylistEntry> entry, int position) {
    return storeAt(std::move(entry), position);
}

bool Playlist::insertFile(const std::string& name, int position) {
    return insertEntry(std::make_unique<PlaylistEntry>(name), position);
}

int Playlist::removeMarked() {
    return removeWhere([](const PlaylistEntry& entry) { return entry.removeMark; });
}

bool Playlist::removeAt(int position) {
    if (position < 0 || position >= count()) return false;
    closeGap(position);
    return true;
}

bool Playlist::removeFile(const std::string& name) {
    // Removes every entry whose path matches, not just the first.
    return removeWhere([&name](const PlaylistEntry& entry) {
               return platform::equalsIgnoringCase(entry.path.c_str(), name.c_str());
           }) > 0;
}

int Playlist::removeWhere(const std::function<bool(const PlaylistEntry&)>& removes) {
    // Moving a kept entry over a removed one destroys the removed one.
    auto end = std::remove_if(entries_.begin(), entries_.end(),
                              [&removes](const auto& entry) { return removes(*entry); });
    // Counted before erase, which invalidates end.
    int removed = int(entries_.end() - end);
    entries_.erase(end, entries_.end());
    return removed;
}

// Both moves give the stretch distinct keys and sort it.
bool Playlist::moveMarkedUp() {
    auto first = std::find_if(entries_.begin(), entries_.begin() + count(),
                              [](const auto& e) { return e->moveMark; });
    if (first == entries_.begin() + count()) return false;
    int firstMarked = int(first - entries_.begin());
    int lastMarked = firstMarked;
    for (int i = firstMarked; i < count(); ++i) {
        if (entries_[i]->moveMark) lastMarked = i;
    }
    // The block already touches the top: the marks are dropped and nothing moves.
    if (firstMarked == 0) {
        for (int i = 0; i <= lastMarked; ++i) entries_[i]->moveMark = false;
        return false;
    }
    // Marked entries are gathered into one block starting a place above the first. For A B* C D*
    // the keys are A 2, B 0, C 3, D 1, giving B D A C.
    int nextMarkedKey = firstMarked - 1;
    int markedAfter = 0;
    for (int i = firstMarked; i <= lastMarked; ++i) markedAfter += entries_[i]->moveMark;
    for (int i = firstMarked - 1; i <= lastMarked; ++i) {
        PlaylistEntry& entry = *entries_[i];
        if (entry.moveMark) {
            entry.sortKey = nextMarkedKey++;
            entry.moveMark = false;
            --markedAfter;
        } else {
            // Its final position: each marked entry still to come will pass in front of it.
            entry.sortKey = i + markedAfter;
        }
    }
    sortRange(firstMarked - 1, lastMarked + 1);
    return true;
}

bool Playlist::moveMarkedDown() {
    int firstMarked = -1;
    int lastMarked = -1;
    for (int i = 0; i < count(); ++i) {
        if (!entries_[i]->moveMark) continue;
        if (firstMarked < 0) firstMarked = i;
        lastMarked = i;
    }
    if (firstMarked < 0) return false;
    if (lastMarked == count() - 1) {
        for (int i = firstMarked; i < count(); ++i) entries_[i]->moveMark = false;
        return false;
    }
    int unmarkedKey = 0;
    // Starting at count() puts the marked keys above all unmarked ones. For A* B C* D the keys are
    // A 4, B 0, C 5, D 1, giving B D A C.
    int markedKey = count();
    for (int i = firstMarked; i <= lastMarked + 1; ++i) {
        PlaylistEntry& entry = *entries_[i];
        entry.sortKey = entry.moveMark ? markedKey++ : unmarkedKey++;
        entry.moveMark = false;
    }
    // The exclusive end takes in the entry just below the last marked one, which exists because
    // the bottom case has returned.
    sortRange(firstMarked, lastMarked + 2);
    return true;
}

std::string Playlist::formatNumberedLabel(int position, bool fileNameOnly) const {
    if (position < 0 || position >= count()) return "";
    const PlaylistEntry& entry = *entries_[position];
    bool useTitle = !fileNameOnly && !entry.displayName.empty();
    return std::to_string(position + 1) + ". " +
           (useTitle ? entry.displayName : list_paths::fileNamePart(entry.path));
}
