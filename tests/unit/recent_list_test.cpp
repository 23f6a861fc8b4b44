// SPDX-License-Identifier: MIT
#include "shell/recent_list.h"

#include <cstring>
#include <map>

#include "test_support.h"

namespace {

// The registry key of one list, as a map of value index to raw bytes.
class FakeRecentStore : public RecentStore {
public:
    explicit FakeRecentStore(bool isNew = false) : created_(isNew) {}
    bool created() const override { return created_; }
    // Returns the number of bytes copied, the NUL included if the value has one, or -1 when the
    // value is missing or larger than the buffer, which is then left untouched.
    long read(int index, char* buffer, long size) override {
        auto found = values.find(index);
        if (found == values.end() || long(found->second.size()) > size) return -1;
        std::memcpy(buffer, found->second.data(), found->second.size());
        return long(found->second.size());
    }
    void write(int index, const char* text) override {
        // The terminator is stored as well, so an empty text becomes a value of one zero byte,
        // distinct from a value never written.
        values[index] = std::string(text, std::strlen(text) + 1);
    }
    void set(int index, const std::string& text) { values[index] = text + '\0'; }

    // Public so that tests can look at the raw bytes and plant values that lack a terminator.
    std::map<int, std::string> values;

private:
    bool created_;
};

std::vector<std::string> entriesOf(const RecentList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.count(); ++i) names.push_back(list.entry(i));
    return names;
}

// Repeats a UTF-8 character (3 bytes) after "C:\\" and before the tail.
std::string utf8Name(int characters, const std::string& tail = "") {
    std::string name = "C:\\";
    for (int i = 0; i < characters; ++i) name += "\xE6\x97\xA5";  // U+65E5
    return name + tail;
}

TEST(RecentList, KeepsTheLastFourMostRecentFirst) {
    RecentList list(4, RecentList::kFiles);
    // The fifth name pushes out the oldest, a.mp3.
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}) list.add(name);
    EXPECT_EQ(entriesOf(list), (std::vector<std::string>{"e.mp3", "d.mp3", "c.mp3", "b.mp3"}));
}

TEST(RecentList, ANameAlreadyThereMovesToTheFrontWithItsNewCapitals) {
    RecentList list(4, RecentList::kFiles);
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) list.add(name);
    list.add("B.MP3");
    EXPECT_EQ(entriesOf(list), (std::vector<std::string>{"B.MP3", "c.mp3", "a.mp3"}));
    // Capitals beyond ASCII too: Latin, Greek, Cyrillic.
    list.add("C:\\\xC3\xA4\xCE\xA9\xD0\x96.mp3");                 // äΩЖ
    // The same three letters, each in its other case. If they were not matched, the list would
    // keep both names and a.mp3 would drop off the end.
    list.add("c:\\\xC3\x84\xCF\x89\xD0\xB6.MP3");                 // ÄωЖ
    EXPECT_EQ(entriesOf(list), (std::vector<std::string>{"c:\\\xC3\x84\xCF\x89\xD0\xB6.MP3",
                                                         "B.MP3", "c.mp3", "a.mp3"}));
}

TEST(RecentList, RemoveClosesTheGapAndSaveWritesEmptyValues) {
    RecentList list(4, RecentList::kFiles);
    for (const char* name : {"a", "b", "c", "d"}) list.add(name);
    // Removal ignores case too, and returns whether the name was found.
    EXPECT_TRUE(list.remove("D"));
    EXPECT_FALSE(list.remove("zz"));
    EXPECT_EQ(entriesOf(list), (std::vector<std::string>{"c", "b", "a"}));
    FakeRecentStore store;
    list.save(store);
    // Only three entries remain, yet the fourth value is written, so a name saved there earlier
    // cannot come back. Had it not been written, the lookup would give a string without the zero
    // byte and the check would fail.
    EXPECT_EQ(store.values[3], std::string(1, '\0'));
    // The length is given because a string built from the literal alone would end at the NUL.
    EXPECT_EQ(store.values[0], std::string("c\0", 2));
}

TEST(RecentList, FirstRunWritesFourEmptyValues) {
    FakeRecentStore store(true);
    RecentList list(4, RecentList::kLists);
    // With a newly created key, loading is what writes the empty values; nothing is saved here.
    list.load(store);
    EXPECT_EQ(list.count(), 0);
    ASSERT_EQ(store.values.size(), 4u);
    for (auto& value : store.values) EXPECT_EQ(value.second, std::string(1, '\0'));
}

TEST(RecentList, LoadingStopsAtTheFirstEmptyOrUnusableValue) {
    struct Case {
        const char* what;
        std::map<int, std::string> values;  // without their NUL
        std::vector<std::string> loaded;
    };
    // One unit is kept for the terminator; each of these characters takes one unit.
    const std::string full(RecentList::kEntryUnits - 1, 'x');
    // In the cases that stop early, the good name "c" after the bad value is lost too. In the last
    // one, "C:\" adds 3 units to kEntryUnits - 3 characters, which makes one more than the longest
    // name allowed.
    const Case cases[] = {
        {"a gap", {{0, "a"}, {1, ""}, {2, "c"}}, {"a"}},
        {"a missing value", {{0, "a"}, {2, "c"}}, {"a"}},
        {"the longest name that fits", {{0, full}, {1, "b"}}, {full, "b"}},
        {"a name longer than Windows takes", {{0, "a"}, {1, utf8Name(RecentList::kEntryUnits - 3)}, {2, "c"}}, {"a"}},
    };
    for (const Case& c : cases) {
        FakeRecentStore store;
        for (auto& value : c.values) store.set(value.first, value.second);
        RecentList list(4, RecentList::kFiles);
        list.load(store);
        EXPECT_EQ(entriesOf(list), c.loaded) << c.what;
    }
}

TEST(RecentList, ABinaryValueFillingTheEntryWithoutANulIsDropped) {
    FakeRecentStore store;
    store.set(0, "a");
    // Put straight into the map, since set() would append the NUL.
    store.values[1] = std::string(RecentList::kReadBytes, 'y');  // no terminator
    store.set(2, "c");
    RecentList list(4, RecentList::kFiles);
    list.load(store);
    EXPECT_EQ(entriesOf(list), (std::vector<std::string>{"a"}));
    list.save(store);
    // Saving replaces the unusable value with an empty one.
    EXPECT_EQ(store.values[1], std::string(1, '\0'));
}

TEST(RecentList, NamesAreKeptWholeOrNotAtAll) {
    // Entries hold what Windows takes as a path: kEntryUnits - 1 UTF-16 units, however
    // many bytes those are (a character beyond the first plane takes two units).
    constexpr int kLongest = RecentList::kEntryUnits - 1;
    // 3 units for "C:\", kLongest - 4 characters and the "a" make exactly kLongest.
    const std::string longest = utf8Name(kLongest - 4, "a");
    // Also exactly kLongest units: 3, then kLongest - 5, then 2 for the last character, which is 4
    // bytes in UTF-8.
    const std::string pairs = "C:\\" + std::string(kLongest - 5, 'x') + "\xF0\x9F\x8E\xB5";
    RecentList list(4, RecentList::kFiles);
    list.add(pairs.c_str());
    list.add(longest.c_str());
    // The first three are one unit too long and the last is empty. All are refused rather than
    // shortened, so the list stays as it was.
    for (const std::string& tooLong : {std::string(RecentList::kEntryUnits, 'n'),
                                       utf8Name(kLongest - 4, "ab"), pairs + "x", std::string()})
        list.add(tooLong.c_str());
    EXPECT_EQ(entriesOf(list), (std::vector<std::string>{longest, pairs}));
    EXPECT_EQ(list.menuText(0), "&1 " + longest);
    FakeRecentStore store;
    list.save(store);
    EXPECT_EQ(store.values[0], longest + '\0');
}

TEST(RecentList, MenuItemsNumberTheEntriesFromOne) {
    RecentList files(4, RecentList::kFiles);
    RecentList lists(4, RecentList::kLists);
    files.add("C:\\Tom & Jerry.mp3");
    EXPECT_EQ(files.baseId(), 16000);
    // The two lists start 100 apart, so the item numbers of four entries each cannot meet.
    EXPECT_EQ(lists.baseId(), 16100);
    // In a Windows menu a single & marks the access key, here the digit, so an & in the name has
    // to be doubled to be shown.
    EXPECT_EQ(files.menuText(0), "&1 C:\\Tom && Jerry.mp3");
    EXPECT_TRUE(files.inMenu(0));  // the placeholder item goes at the first rebuild
    EXPECT_FALSE(files.inMenu(1));
}

}  // namespace
