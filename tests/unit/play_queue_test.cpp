// SPDX-License-Identifier: MIT
#include "playlist/play_queue.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "list_test_support.h"

namespace {

using PlayQueues = ListFolderTest;

// Checks the queue that is actually played: assignFrom flattens an open list into it, replacing
// nested list files by their entries, and keeps the unflattened list as sourceCopy for saving.
// Because lists can name themselves, the expansion is bounded by depth, number of reads, bytes
// read and queue capacity, and one open shows each kind of box at most once. Further tests cover
// the current index during edits, wrapping neighbours and the modes of addSelection. Tests on the
// PlayQueues fixture share its file helpers and its record of boxes.
std::string namesOf(const Playlist& list) {
    std::string names;
    for (int i = 0; i < list.count(); ++i) names += list.entryAt(i).path + " ";
    return names;
}

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// The names are relative to the list, which is in a folder of its own.
TEST_F(PlayQueues, AListThatNamesItselfStopsAtTheEighthLevelWithOneBox) {
    write("C:\\m\\P.mp3", "x");
    write("C:\\m\\Q.mp3", "x");
    write("C:\\m\\self.m3u", "P.mp3\nself.m3u\nQ.mp3\n");
    Playlist openList;
    // Loading this way keeps self.m3u as a plain entry. It is expanded only when the queue is
    // assigned.
    ASSERT_EQ(openList.load("C:\\m\\self.m3u", false, false), 3);
    EXPECT_EQ(namesOf(openList), "C:\\m\\P.mp3 C:\\m\\self.m3u C:\\m\\Q.mp3 ");
    PlayQueue queue;
    queue.assignFrom(openList);
    // The open list and eight nested reads each add a P, which makes nine. The level at which the
    // recursion is refused adds no Q, while the outer ones go on after their nested list, which
    // leaves eight.
    EXPECT_EQ(namesOf(queue), repeated("C:\\m\\P.mp3 ", 9) + repeated("C:\\m\\Q.mp3 ", 8));
    EXPECT_EQ(captions(), std::vector<std::string>{"List recursion error"});
    EXPECT_EQ(boxes[0].text,
              "The maximum level of list recursion has been exceeded. Check to make sure your "
              "list does not contain a cycle.");
    // The depth must return to 0 even after a refusal, or the next open would start part of the
    // way to the limit.
    EXPECT_EQ(queue.nestingDepth(), 0);
}

TEST_F(PlayQueues, AListNamingItselfManyTimesEndsSoonWithOneBox) {
    write("a.mp3", "x");
    // Twenty self-references at each of eight levels would mean 20^8, about 25.6 billion, reads if
    // depth were the only limit.
    write("loop.m3u", repeated("loop.m3u\n", 20) + "a.mp3\n");
    Playlist openList;
    openList.setCheckEntries(false);
    openList.load("loop.m3u", false, false);
    PlayQueue queue;
    queue.assignFrom(openList);
    EXPECT_EQ(captions(), std::vector<std::string>{"List recursion error"});
    // Where the work is cut off decides the exact count, so only the presence of entries and the
    // first of them are checked.
    EXPECT_GT(queue.count(), 0);
    EXPECT_EQ(queue.entryAt(0).path, "a.mp3");
}

TEST_F(PlayQueues, AssignFromKeepsOneCopyOfTheSourceAndTakesItsSwitchesAfterwards) {
    write("inner.m3u", "gone.mp3\nb.mp3\n");
    Playlist first;
    // Switched off here so that the queue, which takes over this setting after flattening, still
    // checks nothing in the second assignment.
    first.setCheckEntries(false);
    first.appendFile("a.mp3");
    first.appendFile("inner.m3u");
    PlayQueue queue;
    queue.assignFrom(first);
    // The first flattening checks nothing: the queue's own switches are off.
    EXPECT_EQ(namesOf(queue), "a.mp3 gone.mp3 b.mp3 ");
    EXPECT_TRUE(boxes.empty());
    ASSERT_NE(queue.sourceCopy(), nullptr);
    EXPECT_EQ(namesOf(*queue.sourceCopy()), "a.mp3 inner.m3u ");

    // b.mp3 now exists and gone.mp3 does not, so a checked flattening will tell them apart.
    write("b.mp3", "x");
    Playlist second;
    second.appendFile("inner.m3u");
    queue.assignFrom(second);
    EXPECT_EQ(namesOf(queue), "gone.mp3 b.mp3 ");  // took first's switches: off
    // The same list gives a different result this time, because the previous call left second's
    // switches in the queue. Checking is on, so gone.mp3 is dropped with a warning.
    queue.assignFrom(second);
    EXPECT_EQ(namesOf(queue), "b.mp3 ");
    EXPECT_EQ(captions(), std::vector<std::string>{"Warning"});
    EXPECT_EQ(namesOf(*queue.sourceCopy()), "inner.m3u ");
    EXPECT_TRUE(queue.checkEntries());
}

TEST(PlayQueue, CopiesHoldAllOfAFullQueueAndAssigningFromItselfKeepsTheEntries) {
    using namespace std::string_literals;
    PlayQueue queue;
    queue.setCheckEntries(false);
    std::string names;
    for (int i = 0; i < Playlist::kCapacity; ++i) names += "f" + std::to_string(i) + '\0';
    Playlist full;
    full.setCheckEntries(false);
    // Appending stops at kAppendLimit although kCapacity names are offered.
    EXPECT_EQ(full.addSelection(names, false, 0, 0), Playlist::kAppendLimit);
    // One more entry reaches kCapacity, so the append limit is one below the capacity.
    EXPECT_EQ(full.addSelection("last\0"s, false, 1, -1), 1);
    // A copy has to keep the last entry too, which a copy made by appending would lose.
    EXPECT_EQ(Playlist(full).count(), Playlist::kCapacity);
    queue.assignFrom(full);
    // Flattening does go through the append limit, so the last entry of a completely full list is
    // left out.
    EXPECT_EQ(queue.count(), Playlist::kAppendLimit);
    // Source and target are the same object here. Clearing the queue before its entries have been
    // copied would leave nothing to flatten.
    queue.assignFrom(queue);
    EXPECT_EQ(queue.count(), Playlist::kAppendLimit);
    EXPECT_EQ(queue.sourceCopy()->count(), Playlist::kAppendLimit);
}

// A list file in memory that counts the bytes read from it.
class CountedFile : public platform::InputFile {
public:
    // Both references are kept, so the text and the counter must outlive the file.
    CountedFile(const std::string& text, uint64_t& bytesRead) : text_(text), bytesRead_(bytesRead) {}
    long read(void* buffer, uint32_t count) override {
        // position_ does not pass the end of the text, so the subtraction cannot wrap. At the end
        // n is 0, which the caller sees as end of file.
        size_t n = std::min<size_t>(count, text_.size() - position_);
        std::memcpy(buffer, text_.data() + position_, n);
        position_ += n;
        bytesRead_ += n;
        return long(n);
    }
    // Seeking is refused, so a list has to be readable from front to back.
    bool seekTo(uint64_t) override { return false; }
    uint64_t position() const override { return position_; }
    uint64_t size() const override { return text_.size(); }

private:
    const std::string& text_;
    uint64_t& bytesRead_;
    size_t position_ = 0;
};

// Lists read from memory, counting what the reads cost.
class MemoryListQueue : public PlayQueue {
public:
    // Maps the exact name asked for to the text of the list. Open files refer to these strings, so
    // the map must not change during a load.
    std::map<std::string, std::string> files;
    int opens = 0;
    uint64_t bytesRead = 0;

protected:
    std::unique_ptr<platform::InputFile> openListFile(const char* name) override {
        auto found = files.find(name);
        // A name that is not in the map acts as a file that cannot be opened, and it does not
        // count as an open.
        if (found == files.end()) return nullptr;
        ++opens;
        return std::make_unique<CountedFile>(found->second, bytesRead);
    }
};

// However the lists nest, one open shows at most one box of each kind, and reads a
// bounded amount: no list that names itself many times takes exponential work.
TEST_F(PlayQueues, OneOpenShowsEachBoxOnceAndItsWorkIsBounded) {
    // The lists cover self-reference with little and with very much text, and three nested lists
    // that fail for different reasons but may raise only one box between them. The expected
    // captions are in alphabetical order.
    const struct {
        std::map<std::string, std::string> files;
        std::vector<std::string> captions;
    } cases[] = {
        {{{"loop.m3u", repeated("loop.m3u\n", 2)}},
         {"Error opening playlist", "List recursion error"}},
        {{{"loop.m3u", repeated("loop.m3u\n", 100000)}}, {"List recursion error"}},
        {{{"loop.m3u", "missing1.m3u\nmissing2.m3u\nempty.m3u\n"}, {"empty.m3u", "#\n"}},
         {"Error opening playlist"}},
    };
    for (const auto& c : cases) {
        // The fixture's record lasts for the whole test, so boxes from the previous case would be
        // counted again.
        boxes.clear();
        MemoryListQueue queue;
        queue.files = c.files;
        Playlist openList;
        openList.appendFile("loop.m3u");
        queue.assignFrom(openList);
        std::vector<std::string> shown = captions();
        // Sorting makes the comparison independent of the order in which the boxes appear.
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, c.captions);
        EXPECT_LE(queue.opens, Playlist::kMaxNestedReads);
        // The extra 1 << 20 bytes allow for a read already under way when the limit is reached.
        // The largest list here is 100000 lines of 9 bytes, 900000 in all, which fits in that
        // margin.
        EXPECT_LE(queue.bytesRead, Playlist::kMaxReadBytes + (1 << 20));
        EXPECT_EQ(queue.nestingDepth(), 0);
    }
}

// Nested reads stop once the queue is full.
TEST_F(PlayQueues, AFullQueueReadsNoMoreLists) {
    MemoryListQueue queue;
    std::string many;
    // These are more names than the append limit admits, so the first list alone fills the queue.
    for (int i = 0; i < Playlist::kCapacity; ++i) many += "f" + std::to_string(i) + ".mp3\n";
    queue.files = {{"full.m3u", many}, {"more.m3u", "g.mp3\n"}};
    Playlist openList;
    openList.appendFile("full.m3u");
    openList.appendFile("more.m3u");
    queue.assignFrom(openList);
    EXPECT_EQ(queue.count(), Playlist::kAppendLimit);
    // Only full.m3u was opened; more.m3u could not have added anything.
    EXPECT_EQ(queue.opens, 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PlayQueues, LoadReadsOnlyNestedLists) {
    write("l.m3u", "a.mp3\n");
    PlayQueue queue;
    // A plain Playlist takes entries with these same arguments, but a queue adds nothing unless
    // the last one marks the list as nested.
    EXPECT_EQ(queue.load("l.m3u", false, false), 0);
    EXPECT_EQ(queue.count(), 0);
    EXPECT_EQ(queue.load("l.m3u", false, true), 1);
    EXPECT_TRUE(boxes.empty());
}

// Resets the queue to one-letter paths A, B, C and so on, then sets the current index. The index
// comes last because it must name an existing entry.
PlayQueue& filled(PlayQueue& queue, int entries, int current) {
    queue.clear(false);
    for (int i = 0; i < entries; ++i) queue.appendFile(std::string(1, char('A' + i)));
    queue.setCurrentIndex(current);
    return queue;
}

TEST(PlayQueue, CurrentIndexFollowsInsertionsAndRemovals) {
    struct Case {
        const char* what;
        int entries, current;
        // Returns true when the edit itself went as expected, so the row for a refused removal
        // negates the result.
        bool (*change)(PlayQueue&);
        int expected;
    };
    // An insertion at or before the current index moves it up by one, but a removal does not move
    // it down: after removeAt(0) it is still 2 and names the entry that followed. It becomes 0
    // when it would lie past the end, and after a sort, a shuffle or a move. Removal by name
    // ignores case.
    const Case cases[] = {
        {"insert before", 5, 2, [](PlayQueue& q) { return q.insertFile("x", 1); }, 3},
        {"insert at", 5, 2, [](PlayQueue& q) { return q.insertFile("x", 2); }, 3},
        {"insert after", 5, 2, [](PlayQueue& q) { return q.insertFile("x", 3); }, 2},
        {"remove before", 5, 2, [](PlayQueue& q) { return q.removeAt(0); }, 2},
        {"remove last while on it", 3, 2, [](PlayQueue& q) { return q.removeAt(2); }, 0},
        {"remove refused", 3, 2, [](PlayQueue& q) { return !q.removeAt(3); }, 2},
        {"remove every file", 3, 2,
         [](PlayQueue& q) { return q.removeFile("a") && q.removeFile("b") && q.removeFile("C"); },
         0},
        {"remove marked", 5, 4,
         [](PlayQueue& q) {
             q.entryAt(0).removeMark = q.entryAt(1).removeMark = q.entryAt(2).removeMark = true;
             return q.removeMarked() == 1;
         },
         0},
        {"sort", 3, 2, [](PlayQueue& q) { q.sortRange(0, -1); return true; }, 0},
        {"shuffle", 3, 2, [](PlayQueue& q) { q.shuffle(); return true; }, 0},
        {"move", 3, 2,
         [](PlayQueue& q) { q.entryAt(2).moveMark = true; return q.moveMarkedUp(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayQueue queue;
        filled(queue, c.entries, c.current);
        EXPECT_TRUE(c.change(queue));
        EXPECT_EQ(queue.currentIndex(), c.expected);
    }
}

TEST(PlayQueue, NeighboursWrapAtBothEnds) {
    PlayQueue queue;
    EXPECT_EQ(queue.previousPath(), "");
    EXPECT_EQ(queue.nextDisplayName(), "");
    // An empty queue has no neighbour, which shows as -1 for the index and as empty text for the
    // names.
    EXPECT_EQ(queue.nextIndex(), -1);
    filled(queue, 1, 0);
    // A single entry is its own neighbour on both sides.
    EXPECT_EQ(queue.previousPath(), "A");
    EXPECT_EQ(queue.nextPath(), "A");
    filled(queue, 3, 0);
    queue.entryAt(2).setDisplayName("Third");
    EXPECT_EQ(queue.previousPath(), "C");
    EXPECT_EQ(queue.previousDisplayName(), "Third");
    EXPECT_EQ(queue.nextPath(), "B");
    // B was given no display name, and its path is not used in place of one.
    EXPECT_EQ(queue.nextDisplayName(), "");
    queue.setCurrentIndex(2);
    EXPECT_EQ(queue.nextPath(), "A");
    EXPECT_EQ(queue.previousPath(), "B");
    EXPECT_FALSE(queue.setCurrentIndex(3));
}

TEST_F(PlayQueues, AddSelectionReplacesAppendsOrInsertsExpanded) {
    using namespace std::string_literals;
    for (const char* name : {"a", "b", "c", "d"}) write(name + std::string(".mp3"), "x");
    write("n.m3u", "c.mp3\nd.mp3\n");
    PlayQueue queue;
    filled(queue, 3, 2);  // A B C
    // Mode 2 inserts at the given position. The nested list expands to two entries, so three are
    // added, and the current index moves from 2 to 5 to stay on C.
    EXPECT_EQ(queue.addSelection("a.mp3\0n.m3u\0\0"s, false, 2, 1), 3);
    EXPECT_EQ(namesOf(queue), "A a.mp3 c.mp3 d.mp3 B C ");
    EXPECT_EQ(queue.currentIndex(), 5);
    // Mode 1 appends at the end even though the position given is 0.
    EXPECT_EQ(queue.addSelection("b.mp3\0\0"s, false, 1, 0), 1);
    EXPECT_EQ(namesOf(queue), "A a.mp3 c.mp3 d.mp3 B C b.mp3 ");
    // Mode 0 keeps the entries before the position and replaces the rest. The current entry was
    // among those removed, so the index falls back to 0.
    EXPECT_EQ(queue.addSelection("n.m3u\0\0"s, false, 0, 2), 2);
    EXPECT_EQ(namesOf(queue), "A a.mp3 c.mp3 d.mp3 ");
    EXPECT_EQ(queue.currentIndex(), 0);
    EXPECT_EQ(queue.addSelection("b.mp3\0\0"s, false, 3, 0), 0);
    // Position 9 is past the four entries, so nothing is added, just as with the unknown mode 3
    // above.
    EXPECT_EQ(queue.addSelection("b.mp3\0\0"s, false, 1, 9), 0);
    // Replacing from position 0 returns 0 although the queue ends up with three entries, so 0 does
    // not mean failure here. The selection also becomes the new source, still unexpanded.
    EXPECT_EQ(queue.addSelection("b.mp3\0n.m3u\0\0"s, false, 0, 0), 0);
    EXPECT_EQ(namesOf(queue), "b.mp3 c.mp3 d.mp3 ");
    EXPECT_EQ(namesOf(*queue.sourceCopy()), "b.mp3 n.m3u ");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PlayQueues, SaveWritesTheSourceUnlessFlattened) {
    write("n.m3u", "c.mp3\n");
    PlayQueue queue;
    // Saving fails as long as no list has been assigned.
    EXPECT_FALSE(queue.save("q.m3u"));
    Playlist source;
    source.setCheckEntries(false);
    source.setSaveRelative(false);
    source.appendFile("n.m3u");
    queue.assignFrom(source);
    ASSERT_TRUE(queue.save("q.m3u"));
    // The nested list is written as the entry it was, not as its contents. Each line ends in CR
    // LF, and an empty line closes the file.
    EXPECT_EQ(read("q.m3u"), "n.m3u\r\n\r\n");
    queue.setSaveFlattened(true);
    ASSERT_TRUE(queue.save("q.m3u"));
    EXPECT_EQ(read("q.m3u"), "c.mp3\r\n\r\n");
}

}  // namespace
