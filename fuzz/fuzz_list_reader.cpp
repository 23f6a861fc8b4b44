// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary bytes as a set of up to four play list files in memory
// that may name each other. The first is read as the open list and flattened into a
// queue (nesting expanded); both are written as a saved list and read back, which must
// give what was written, and one open shows at most one box of each kind.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/memory_file.h"
#include "platform/message_box.h"
#include "playlist/list_writer.h"
#include "playlist/play_queue.h"

namespace {

// The files' names: one folder, a subfolder, every list ending.
const char* const kNames[] = {"C:\\L\\0.m3u", "C:\\L\\1.lst", "C:\\L\\sub\\2.m3u8", "C:\\L\\3.txt"};
constexpr const char* kSeparator = "\n====\n";
const std::string kSaved = "C:\\L\\saved.m3u";

using FileSet = std::map<std::string, std::string>;

template <class List>
class InMemory : public List {
public:
    explicit InMemory(const FileSet& files) : files_(files) {}

protected:
    std::unique_ptr<platform::InputFile> openListFile(const char* name) override {
        auto found = files_.find(name);
        if (found == files_.end()) return nullptr;
        const std::string& text = found->second;
        return std::make_unique<platform::MemoryFile>(std::vector<uint8_t>(text.begin(), text.end()));
    }

private:
    const FileSet& files_;
};

FileSet filesOf(const uint8_t* data, size_t size) {
    std::string all(reinterpret_cast<const char*>(data), size);
    FileSet files;
    size_t start = 0;
    for (const char* name : kNames) {
        size_t end = std::min(all.find(kSeparator, start), all.size());
        files[name] = all.substr(start, end - start);
        if (end == all.size()) break;
        start = end + std::strlen(kSeparator);
    }
    return files;
}

void check(bool condition) {
    if (!condition) std::abort();
}

void checkSame(const Playlist& saved, const Playlist& back) {
    check(back.count() == saved.count());
    check(back.listName() == saved.listName());
    for (int i = 0; i < saved.count(); ++i) {
        const PlaylistEntry& a = saved.entryAt(i);
        const PlaylistEntry& b = back.entryAt(i);
        check(a.path == b.path && a.displayName == b.displayName && a.pathL == b.pathL &&
              a.pathI == b.pathI && a.factor == b.factor);
    }
}

// Writes the list as save does and reads the text back from memory; false when the
// writer refuses the list.
bool savedAndReadBack(const Playlist& list, bool relative, FileSet& files) {
    ListWriter writer(kSaved, relative);
    if (list.listName() && !writer.addListName(*list.listName())) return false;
    for (int i = 0; i < list.count(); ++i) {
        if (!writer.addEntry(list.entryAt(i))) return false;
    }
    files[kSaved] = writer.text();
    InMemory<Playlist> back(files);
    back.setCheckEntries(false);
    back.load(kSaved.c_str(), false, false);
    checkSame(list, back);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Yes/No boxes answered by the first byte, so both answers are explored.
    int answer = size > 0 && (data[0] & 1) ? platform::kAnswerNo : platform::kAnswerYes;
    std::map<std::string, int> shown;
    platform::setMessageBoxHandler([answer, &shown](const platform::MessageBoxRequest& box) {
        ++shown[box.caption];
        return answer;
    });
    FileSet files = filesOf(data, size);
    for (bool checkEntries : {false, true}) {
        InMemory<Playlist> openList(files);
        openList.setCheckEntries(checkEntries);
        openList.load(kNames[0], false, false);
        InMemory<PlayQueue> queue(files);
        shown.clear();
        queue.assignFrom(openList);
        check(shown["List recursion error"] <= 1 && shown["Error opening playlist"] <= 1);
        check(queue.count() <= Playlist::kCapacity);

        savedAndReadBack(openList, checkEntries, files);
        savedAndReadBack(queue, !checkEntries, files);
    }
    platform::setMessageBoxHandler(nullptr);
    return 0;
}
