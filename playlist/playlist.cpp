// SPDX-License-Identifier: MIT
#include "playlist/playlist.h"

#include <algorithm>
#include <random>
#include <vector>

#include "platform/output_file.h"
#include "platform/text_compare.h"
#include "platform/thread.h"
#include "playlist/list_paths.h"
#include "playlist/list_writer.h"

namespace {

constexpr int32_t kMaxShuffleKey = 32767;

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
        size_t end = std::min(buffer.find('\0'), buffer.size());
        std::string name(buffer.substr(0, end));
        buffer.remove_prefix(std::min(end + 1, buffer.size()));
        if (name.empty()) break;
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
    for (int i = 0; i < source.count_; ++i)
        entries_[i] = std::make_unique<PlaylistEntry>(*source.entries_[i]);
    count_ = source.count_;
    copySettingsFrom(source);
}

Playlist::~Playlist() = default;

void Playlist::copySettingsFrom(const Playlist& source) {
    checkEntries_ = source.checkEntries_;
    warnInvalid_ = source.warnInvalid_;
    saveRelative_ = source.saveRelative_;
    saveFlattened_ = source.saveFlattened_;
    if (source.listName_) listName_ = source.listName_;
    ownerWindow_ = source.ownerWindow_;
}

void Playlist::clear(bool) {
    shuffleGenerator();
    for (auto& entry : entries_) entry.reset();
    listName_.reset();
    count_ = 0;
    nestingDepth_ = 0;
}

// ---- storage ----

bool Playlist::appendFile(const std::string& name) {
    return storeAt(std::make_unique<PlaylistEntry>(name), count_);
}

bool Playlist::appendCopy(const PlaylistEntry& entry) {
    return storeAt(std::make_unique<PlaylistEntry>(entry), count_);
}

bool Playlist::storeAt(std::unique_ptr<PlaylistEntry> entry, int position) {
    if (count_ >= kAppendLimit || position < 0 || position > count_) return false;
    openGap(position, 1);
    setEntry(position, std::move(entry));
    return true;
}

void Playlist::openGap(int position, int n) {
    std::move_backward(entries_.begin() + position, entries_.begin() + count_,
                       entries_.begin() + count_ + n);
    count_ += n;
}

void Playlist::closeGap(int position) {
    std::move(entries_.begin() + position + 1, entries_.begin() + count_,
              entries_.begin() + position);
    entries_[--count_].reset();
}

void Playlist::setEntry(int position, std::unique_ptr<PlaylistEntry> entry) {
    entries_[position] = std::move(entry);
}

void Playlist::truncate(int position) {
    for (int i = position; i < count_; ++i) entries_[i].reset();
    count_ = std::min(count_, position);
}

// ---- saving ----

bool Playlist::save(const char* fileName) {
    ListWriter writer(fileName, saveRelative_);
    if (listName_) writer.addListName(*listName_);
    for (int i = 0; i < count_; ++i) writer.addEntry(*entries_[i]);
    std::unique_ptr<platform::OutputFile> file = platform::createOutputFile(fileName);
    if (!file) return false;
    bool written = file->write(writer.text().data(), uint32_t(writer.text().size()));
    return file->close() && written;
}

// ---- editing ----

int Playlist::addSelection(std::string_view buffer, bool joinFolder, int placement,
                           int position) {
    if (placement == 0) clear(false);
    if (position == -1) position = count_;
    if (position < 0 || position > count_) return 0;
    std::vector<std::string> names;
    for (std::string& name : selectionNames(buffer, joinFolder, kAppendLimit)) {
        if (acceptedByCheck(name)) names.push_back(std::move(name));
    }
    int n = std::min(int(names.size()), kCapacity - count_);
    openGap(position, n);
    for (int i = 0; i < n; ++i) setEntry(position + i, std::make_unique<PlaylistEntry>(names[i]));
    return n;
}

void Playlist::shuffle() {
    std::uniform_int_distribution<int32_t> keys(0, kMaxShuffleKey);
    for (int i = 0; i < count_; ++i) entries_[i]->sortKey = keys(shuffleGenerator());
    sortRange(0, -1);
}

void Playlist::sortRange(int from, int to) {
    if (to < 0 || to > count_) to = count_;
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
    int removed = 0;
    for (int i = count_ - 1; i >= 0; --i) {
        if (entries_[i]->removeMark) {
            closeGap(i);
            ++removed;
        }
    }
    return removed;
}

bool Playlist::removeAt(int position) {
    if (position < 0 || position >= count_) return false;
    closeGap(position);
    return true;
}

bool Playlist::removeFile(const std::string& name) {
    bool removed = false;
    for (int i = count_ - 1; i >= 0; --i) {
        if (platform::equalsIgnoringCase(entries_[i]->path.c_str(), name.c_str())) {
            closeGap(i);
            removed = true;
        }
    }
    return removed;
}

// Both moves give the stretch distinct keys and sort it with the object's own sort.
bool Playlist::moveMarkedUp() {
    auto first = std::find_if(entries_.begin(), entries_.begin() + count_,
                              [](const auto& e) { return e->moveMark; });
    if (first == entries_.begin() + count_) return false;
    int firstMarked = int(first - entries_.begin());
    int lastMarked = firstMarked;
    for (int i = firstMarked; i < count_; ++i) {
        if (entries_[i]->moveMark) lastMarked = i;
    }
    if (firstMarked == 0) {
        for (int i = 0; i <= lastMarked; ++i) entries_[i]->moveMark = false;
        return false;
    }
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
            entry.sortKey = i + markedAfter;
        }
    }
    sortRange(firstMarked - 1, lastMarked + 1);
    return true;
}

bool Playlist::moveMarkedDown() {
    int firstMarked = -1;
    int lastMarked = -1;
    for (int i = 0; i < count_; ++i) {
        if (!entries_[i]->moveMark) continue;
        if (firstMarked < 0) firstMarked = i;
        lastMarked = i;
    }
    if (firstMarked < 0) return false;
    if (lastMarked == count_ - 1) {
        for (int i = firstMarked; i < count_; ++i) entries_[i]->moveMark = false;
        return false;
    }
    int unmarkedKey = 0;
    int markedKey = count_;
    for (int i = firstMarked; i <= lastMarked + 1; ++i) {
        PlaylistEntry& entry = *entries_[i];
        entry.sortKey = entry.moveMark ? markedKey++ : unmarkedKey++;
        entry.moveMark = false;
    }
    sortRange(firstMarked, lastMarked + 2);
    return true;
}

std::string Playlist::formatNumberedLabel(int position, bool fileNameOnly) const {
    if (position < 0 || position >= count_) return "";
    const PlaylistEntry& entry = *entries_[position];
    bool useTitle = !fileNameOnly && !entry.displayName.empty();
    return std::to_string(position + 1) + ". " +
           (useTitle ? entry.displayName : list_paths::fileNamePart(entry.path));
}
