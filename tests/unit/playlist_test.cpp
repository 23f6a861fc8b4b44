// SPDX-License-Identifier: MIT
#include "playlist/playlist.h"

#include <cstring>

#include "list_test_support.h"
#include "playlist/play_queue.h"
#include "playlist/list_file_name.h"
#include "playlist/list_paths.h"
#include "playlist/list_reader.h"
#include "playlist/list_writer.h"

namespace {

using Playlists = ListFolderTest;

// Copies the paths out in list order, so one comparison checks count, order and text together. It
// goes through count() and entryAt() alone, which is why a PlayQueue can be passed as well.
std::vector<std::string> pathsOf(const Playlist& list) {
    std::vector<std::string> paths;
    for (int i = 0; i < list.count(); ++i) paths.push_back(list.entryAt(i).path);
    return paths;
}

// Reads the text as a list file without checking the entries.
void loadText(Playlist& list, const std::string& text, const char* name = "C:\\lists\\x.m3u") {
    // The default name lies in C:\lists, so relative entries come back joined with that folder
    // unless the caller passes another name.
    ListFolderTest::write(name, text);
    // The switch stays off after the return, so later loads into the same list accept missing
    // files too. Paths in the text therefore need not exist on disk.
    list.setCheckEntries(false);
    list.load(name, false, false);
}

TEST(ListPaths, BaseDirMarkerAndItsInverse) {
    using namespace list_paths;
    EXPECT_EQ(expandBaseDir("%base_dir%\\b.mp3", "C:\\lists"), "C:\\lists\\b.mp3");
    // The marker is matched in either letter case and replaced as it stands, with no separator
    // added: "C:\lists" plus "b.mp3" gives "C:\listsb.mp3". The next line shows that only a marker
    // at the start counts.
    EXPECT_EQ(expandBaseDir("%BASE_DIR%b.mp3", "C:\\lists"), "C:\\listsb.mp3");
    EXPECT_EQ(expandBaseDir("x%BASE_DIR%", "C:\\lists"), "x%BASE_DIR%");
    EXPECT_EQ(relativeForm("C:\\lists\\x.mp3", "c:\\LISTS"), "%BASE_DIR%\\x.mp3");
    // The base is compared as a plain prefix, not as a whole folder name. "C:\listsx\y.mp3" begins
    // with "C:\lists", so "x\y.mp3" follows the marker, and expanding without a separator restores
    // the exact path.
    EXPECT_EQ(relativeForm("C:\\listsx\\y.mp3", "C:\\lists"), "%BASE_DIR%x\\y.mp3");
    EXPECT_EQ(relativeForm("D:\\y.mp3", "C:\\lists"), "D:\\y.mp3");
    // An empty base is a prefix of any name, so the marker goes in front of the whole name.
    // Expanding it against an empty base gives "y.mp3" again.
    EXPECT_EQ(relativeForm("y.mp3", ""), "%BASE_DIR%y.mp3");
    EXPECT_EQ(baseFolderOf("C:\\lists\\x.m3u"), "C:\\lists");
    EXPECT_EQ(baseFolderOf("x.m3u"), "");
    EXPECT_EQ(fileNamePart("C:\\tunes\\one.mp3"), "one.mp3");
    EXPECT_EQ(fileNamePart("one.mp3"), "one.mp3");
    for (const char* full : {"C:", "C:\\music", "\\\\server\\share"})
        EXPECT_TRUE(isFullPath(full));
    // "C:music" depends on the current folder of drive C and "\music" on the current drive, so
    // neither counts as full although each has part of a root.
    for (const char* relative : {"", "music", "C:music", "\\music", ".\\music"})
        EXPECT_FALSE(isFullPath(relative));
}

TEST_F(Playlists, CdTracksAndFoldersPassTheExistenceTest) {
    write("a.mp3", "x");
    ASSERT_EQ(system("mkdir folder"), 0);
    // No Track01.cda is written, so the name alone has to let it pass. b.mp3 is not written
    // either, and without that extension it fails.
    EXPECT_TRUE(list_paths::isPlayableEntry("Track01.cda"));
    EXPECT_TRUE(list_paths::isPlayableEntry("folder"));
    EXPECT_TRUE(list_paths::isPlayableEntry("a.mp3"));
    EXPECT_FALSE(list_paths::isPlayableEntry("b.mp3"));
    EXPECT_FALSE(list_paths::isPlayableEntry(".cd"));
}

// One list text and what its single entry must hold afterwards. An entry that no directive touches
// has an empty displayName and a factor of 1.0f.
struct DirectiveCase {
    const char* text;
    const char* displayName;
    float factor;
};

TEST_F(Playlists, DirectivesAttachToTheLastEntry) {
    // Directive letters match in either case and the blank after them is optional. Blanks before a
    // title are dropped, those inside and after it kept. A negative factor or one beyond float
    // range leaves the old value: 0.5 survives "-2", and 3 survives "1e60". Text that is no
    // number, and "nan", give 0, while "2.5x" gives 2.5. Directives before the first entry are
    // lost. An #EXTINF label starts after the first comma, so "8, First, Label" gives "First,
    // Label", and a later #EXTINF with an empty label cancels one still waiting.
    const DirectiveCase cases[] = {
        {"C:\\a.mp3\n#a First\n#f 0.5\n#F -2\n", "First", 0.5f},
        {"C:\\a.mp3\n#aFirst\n", "First", 1.0f},
        {"C:\\a.mp3\n#a First\n#a\n", "", 1.0f},
        {"C:\\a.mp3\n#A  Two  words \t\n", "Two  words \t", 1.0f},
        {"C:\\a.mp3\n#f 0\n", "", 0.0f},
        {"C:\\a.mp3\n#f 1e3\n", "", 1000.0f},
        {"C:\\a.mp3\n#f2.5x\n", "", 2.5f},
        {"C:\\a.mp3\n#f 3\n#f loud\n", "", 0.0f},
        {"C:\\a.mp3\n#f 3\n#f 1e60\n#f nan\n", "", 0.0f},
        {"C:\\a.mp3\n#f 3\n#f 1e60\n", "", 3.0f},
        {"#a Early\n#f 2\nC:\\a.mp3\n", "", 1.0f},
        // An #EXTINF label names the entry after it; #a after the entry wins.
        {"#EXTM3U\n#EXTINF:123,Some Title\nC:\\a.mp3\n#EXTINF:1,x\n# comment\n#\n",
         "Some Title", 1.0f},
        {"#extinf:8, First, Label\nC:\\a.mp3\n", "First, Label", 1.0f},
        {"#EXTINF:8,First\nC:\\a.mp3\n#a Second\n", "Second", 1.0f},
        {"#EXTINF:8\nC:\\a.mp3\n", "", 1.0f},
        {"#EXTINF:8,Gone\n# comment\n#EXTINF:9,\nC:\\a.mp3\n", "", 1.0f},
        {"C:\\a.mp3\r\n#a First\r\n", "First", 1.0f},
    };
    for (const DirectiveCase& c : cases) {
        SCOPED_TRACE(c.text);
        Playlist list;
        loadText(list, c.text);
        // This has to be fatal, because entryAt(0) below needs an entry to exist.
        ASSERT_EQ(pathsOf(list), std::vector<std::string>{"C:\\a.mp3"});
        EXPECT_EQ(list.entryAt(0).displayName, c.displayName);
        EXPECT_EQ(list.entryAt(0).factor, c.factor);
        // Refused or misplaced directives are dropped silently; no message box may appear for
        // them.
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(Playlists, ListNameComesFromTheFirstNLineBeforeAnyEntry) {
    // An absent name and an empty one are different results: "#n" alone sets "", while a list
    // whose #n line comes after an entry keeps std::nullopt.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"#n Mix\n#n Other\na.mp3\n", "Mix"},
        {"#nMix\na.mp3\n", "Mix"},
        {"#n\na.mp3\n#n Later\n", ""},
        {"a.mp3\n#n Late\n", std::nullopt},
    };
    for (const auto& [text, name] : cases) {
        SCOPED_TRACE(text);
        Playlist list;
        loadText(list, text);
        EXPECT_EQ(list.listName(), name);
    }
}

TEST_F(Playlists, EntryLinesKeepBlanksAndExpandTheBaseFolder) {
    Playlist list;
    // The line of blanks, the one-character line "x" and the empty line add no entry, so #l and #i
    // attach to "  lead.mp3", whose leading blanks are kept. The last line has no line end and
    // must still be read.
    loadText(list,
             "%base_dir%\\b.mp3\r\n%BASE_DIR%b.mp3\n  lead.mp3\n\t \nx\n\n"
             "#l %BASE_DIR%\\l.txt\n#i i.txt\nrel\\c.mp3",
             "C:\\lists\\x.m3u");
    EXPECT_EQ(pathsOf(list),
              (std::vector<std::string>{"C:\\lists\\b.mp3", "C:\\listsb.mp3",
                                        "C:\\lists\\  lead.mp3", "C:\\lists\\rel\\c.mp3"}));
    EXPECT_EQ(list.entryAt(2).pathL, "C:\\lists\\l.txt");
    // Unlike an entry path, a relative #i value is not joined with the list's folder. Only the
    // marker is expanded in these values, as the #l line shows.
    EXPECT_EQ(list.entryAt(2).pathI, "i.txt");

    // An empty value clears; one too long once expanded changes nothing.
    loadText(list, "a.mp3\n#l l.txt\n#i i.txt\n#l\n#i %BASE_DIR%" +
                       std::string(list_paths::kMaxPath - 15, 'i') + "\n",
             (std::string(20, 'd') + "\\x.m3u").c_str());
    // "#l" without a value removed l.txt. The second #i line fits as written, at 13 + kMaxPath -
    // 15 = kMaxPath - 2 characters, but expands to 20 + kMaxPath - 15 = kMaxPath + 5, so i.txt
    // stays.
    EXPECT_EQ(list.entryAt(0).pathL, "");
    EXPECT_EQ(list.entryAt(0).pathI, "i.txt");
}

// A line or an expanded name longer than Windows allows is refused whole, with the
// warning; nothing of it becomes an entry.
TEST_F(Playlists, LongLinesAndLongExpansionsAreRefusedWhole) {
    std::string folder = std::string(20, 'd');
    std::string tooLong = std::string(list_paths::kMaxPath + 35, 'a') + "\\x.mp3";
    // With the 10-character marker this line is kMaxPath - 5 long and passes the line limit.
    // Replacing the marker with the 20-character folder makes kMaxPath + 5, so it is refused only
    // after expansion. tooLong already fails as a raw line.
    std::string expandsTooLong(list_paths::kMaxPath - 15, 'b');
    Playlist list;
    loadText(list, tooLong + "\n%BASE_DIR%" + expandsTooLong + "\nok.mp3\n",
             (folder + "\\x.m3u").c_str());
    EXPECT_EQ(pathsOf(list), std::vector<std::string>{folder + "\\ok.mp3"});
    ASSERT_EQ(captions(), (std::vector<std::string>{"Warning", "Warning"}));
    // The first warning quotes the line as read, the second the expanded name, both uncut. The
    // fatal check above guards these two indexes.
    EXPECT_NE(boxes[0].text.find(tooLong), std::string::npos);
    EXPECT_NE(boxes[1].text.find(folder + expandsTooLong), std::string::npos);
}

TEST_F(Playlists, AListOf100000EntriesKeepsThemAll) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "f" + std::to_string(i) + ".mp3\n";
    Playlist list;
    // A list name without a folder gives an empty base, so the entries stay "f0.mp3" and so on
    // instead of being joined with a path.
    loadText(list, text, "x.m3u");
    ASSERT_EQ(list.count(), 100000);
    EXPECT_EQ(list.entryAt(0).path, "f0.mp3");
    EXPECT_EQ(list.entryAt(99999).path, "f99999.mp3");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Playlists, AListWithoutEntriesShowsTheUnableToOpenBox) {
    // Three ways to end up with no entry: no text at all, only blanks and comments, and a
    // directive with nothing to attach to followed by a one-character line.
    for (const char* text : {"", "\n \t\n# only comments\n", "#a x\nb\n"}) {
        SCOPED_TRACE(text);
        Playlist list;
        // The old entry shows that a load with false as its second argument empties the list even
        // when the file then adds nothing.
        list.appendFile("old.mp3");
        write("empty.m3u", text);
        // The recorded boxes belong to the fixture and would otherwise pile up over the three
        // rounds.
        boxes.clear();
        EXPECT_EQ(list.load("empty.m3u", false, false), 0);
        EXPECT_EQ(list.count(), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Unable to open the playlist \"empty.m3u\".");
        EXPECT_EQ(boxes[0].caption, "Error opening playlist");
        EXPECT_EQ(boxes[0].flags, unsigned(platform::kBoxIconWarning));
    }
    Playlist list;
    list.appendFile("old.mp3");
    // Here the second argument is true, and the existing entry survives the file that cannot be
    // found.
    EXPECT_EQ(list.load("missing.m3u", true, false), 0);
    EXPECT_EQ(pathsOf(list), std::vector<std::string>{"old.mp3"});
}

TEST_F(Playlists, MissingEntriesAreWarnedUntilTheUserSaysNo) {
    write("C:\\a.mp3", "x");
    write("list.m3u", "C:\\a.mp3\nC:\\none.mp3\n#a Title\nC:\\gone.mp3\n");
    Playlist list;
    EXPECT_EQ(list.load("list.m3u", false, false), 1);
    // The "#a Title" line follows the rejected none.mp3, so it attaches to the last entry that was
    // really added, C:\a.mp3.
    EXPECT_EQ(list.entryAt(0).displayName, "Title");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text,
              "Invalid file in playlist : \"C:\\none.mp3\". File will not be added.\n"
              "Continue to warn? ");
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_EQ(boxes[0].flags, unsigned(platform::kBoxYesNo | platform::kBoxIconWarning));

    boxes.clear();
    // Answering No ends the warnings, not the load: none.mp3 brings up the one box, gone.mp3 is
    // then dropped silently, and a.mp3 is still counted.
    answer = platform::kAnswerNo;
    EXPECT_EQ(list.load("list.m3u", false, false), 1);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(list.warnInvalid());
    // Clearing does not turn the warnings on again, so the third load shows nothing and the box
    // count stays at 1.
    list.clear(false);
    EXPECT_EQ(list.load("list.m3u", false, false), 1);
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(Playlists, NestedListsAreEntriesUnlessExpanded) {
    write("inner.m3u", "c.mp3\nd.mp3\n");
    write("outer.m3u", "a.mp3\ninner.m3u\n");
    write("lists.m3u", "inner.m3u\ninner.m3u\n");
    Playlist list;
    list.setCheckEntries(false);
    // The third argument decides whether a list inside a list is read in place. Without it
    // inner.m3u counts as one entry; with it, its two entries take its place and the total is 3.
    EXPECT_EQ(list.load("outer.m3u", false, false), 2);
    EXPECT_EQ(pathsOf(list), (std::vector<std::string>{"a.mp3", "inner.m3u"}));
    EXPECT_EQ(list.load("outer.m3u", false, true), 3);
    EXPECT_EQ(pathsOf(list), (std::vector<std::string>{"a.mp3", "c.mp3", "d.mp3"}));
    // A list of lists counts what its lists add: no "Error opening playlist".
    EXPECT_EQ(list.load("lists.m3u", false, true), 4);
    EXPECT_TRUE(boxes.empty());
    // The depth has to be back at zero once the outermost load returns, or later loads would start
    // as if already nested.
    EXPECT_EQ(list.nestingDepth(), 0);
}

// Names relative to a list are joined with its own folder, each nested list's with its
// own; a name only the current folder has stays as it is, and a missing one is named in
// full.
TEST_F(Playlists, RelativeNamesResolveAgainstTheirOwnListsFolder) {
    for (const char* name : {"C:\\music\\a.mp3", "C:\\music\\sub\\d.mp3", "C:\\root.mp3", "cwd.mp3"})
        write(name, "x");
    write("C:\\music\\sub\\inner.lst", "d.mp3\n");
    write("C:\\music\\outer.m3u",
          "a.mp3\nsub\\inner.lst\n\\root.mp3\ncwd.mp3\nmissing.mp3\nhttp://radio/x.mp3\n");
    Playlist openList;
    openList.load("C:\\music\\outer.m3u", false, false);
    // inner.lst stays an entry because this load does not expand. "\root.mp3" takes the drive of
    // the list's folder, which gives C:\root.mp3.
    EXPECT_EQ(pathsOf(openList),
              (std::vector<std::string>{"C:\\music\\a.mp3", "C:\\music\\sub\\inner.lst",
                                        "C:\\root.mp3", "cwd.mp3"}));
    ASSERT_EQ(captions(), (std::vector<std::string>{"Warning", "Warning"}));
    EXPECT_NE(boxes[0].text.find("\"C:\\music\\missing.mp3\""), std::string::npos);
    // The web address goes through the same existence test as a file and fails it, but it is
    // reported without the list's folder in front.
    EXPECT_NE(boxes[1].text.find("\"http://radio/x.mp3\""), std::string::npos);
    PlayQueue queue;
    // Filling the queue expands the nested list: d.mp3 is looked up in C:\music\sub, where
    // inner.lst lies, not in the folder of outer.m3u.
    queue.assignFrom(openList);
    EXPECT_EQ(pathsOf(queue), (std::vector<std::string>{"C:\\music\\a.mp3", "C:\\music\\sub\\d.mp3",
                                                         "C:\\root.mp3", "cwd.mp3"}));
}

// Lists as other programs write them: with a byte-order mark, in UTF-16, or in the old
// ANSI code page; ".m3u8" lists are UTF-8 whatever their bytes.
TEST_F(Playlists, ListsInEveryEncodingGiveTheSameName) {
    using namespace std::string_literals;
    const std::string cafe = "caf\xC3\xA9.mp3";
    write(cafe, "x");
    // The s suffix keeps the zero bytes of the UTF-16 texts, which a plain C string would end at.
    // The digit 3 is written as \x33 because "\0" followed by "3" would read as one octal escape,
    // and the literal is split after \xFE so that the "c" does not join the hex escape.
    const std::pair<const char*, std::string> lists[] = {
        {"bom.m3u", "\xEF\xBB\xBF" + cafe + "\r\n"},
        {"utf16le.m3u", "\xFF\xFE" "c\0a\0f\0\xE9\0.\0m\0p\0\x33\0\r\0\n\0"s},
        {"utf16be.m3u", "\xFE\xFF" "\0c\0a\0f\0\xE9\0.\0m\0p\0\x33\0\r\0\n"s},
        {"ansi.m3u", "caf\xE9.mp3\r\n"},
        {"utf8.M3U8", cafe + "\n"},
    };
    for (const auto& [name, bytes] : lists) {
        SCOPED_TRACE(name);
        write(name, bytes);
        Playlist list;
        // Entry checks are on here, so a count of 1 means the decoded name also matched the file
        // written under its UTF-8 name.
        EXPECT_EQ(list.load(name, false, false), 1);
        EXPECT_EQ(pathsOf(list), std::vector<std::string>{cafe});
        EXPECT_TRUE(isListFileName(name));
    }
    // A lone E9 byte is not valid UTF-8. In an .m3u8 list it becomes the replacement character, EF
    // BF BD, rather than being read in the ANSI code page. Checks are off because no file has that
    // name.
    write("legacy.m3u8", "caf\xE9.mp3\n");
    Playlist list;
    list.setCheckEntries(false);
    list.load("legacy.m3u8", false, false);
    EXPECT_EQ(pathsOf(list), std::vector<std::string>{"caf\xEF\xBF\xBD.mp3"});
    EXPECT_FALSE(isListFileName(".m3u8"));
    EXPECT_TRUE(boxes.empty());
}

// ---- storage and copies ----

TEST(Playlist, AppendsStopOneBeforeTheCapacityAndCopiesAreDeep) {
    Playlist list;
    // A full list refuses inserting as well as appending, and the refused calls must leave the
    // count as it was.
    for (int i = 0; i < Playlist::kAppendLimit; ++i)
        ASSERT_TRUE(list.appendFile("f" + std::to_string(i)));
    EXPECT_FALSE(list.appendFile("one too many"));
    EXPECT_FALSE(list.insertFile("one too many", 0));
    EXPECT_EQ(list.count(), Playlist::kAppendLimit);

    Playlist small;
    small.appendFile("a.mp3");
    small.entryAt(0).setDisplayName("A");
    small.entryAt(0).setFactor(0.25f);
    small.entryAt(0).sortKey = 9;
    small.entryAt(0).removeMark = small.entryAt(0).moveMark = true;
    small.setSaveFlattened(true);
    small.setOwnerWindow(&small);
    // The copy lives on the heap so that it can be destroyed before small is read again. If the
    // two shared entries, the last check would touch freed ones.
    auto copy = std::make_unique<Playlist>(small);
    const PlaylistEntry& copied = copy->entryAt(0);
    EXPECT_EQ(copied.displayName, "A");
    EXPECT_EQ(copied.factor, 0.25f);
    EXPECT_EQ(copied.scaleFactor, 32768.0f);
    // The sort key and both marks are working state and start afresh in a copy, while the title,
    // factor, switches and owner pointer carry over.
    EXPECT_EQ(copied.sortKey, 0);
    EXPECT_FALSE(copied.removeMark || copied.moveMark);
    EXPECT_NE(&copied, &small.entryAt(0));
    EXPECT_TRUE(copy->saveFlattened());
    EXPECT_EQ(copy->ownerWindow(), &small);
    copy.reset();
    EXPECT_EQ(small.entryAt(0).displayName, "A");
}

TEST(Playlist, ClearKeepsSwitchesAndOwner) {
    Playlist list;
    list.setWarnInvalid(false);
    list.setOwnerWindow(&list);
    list.appendFile("a");
    list.clear(false);
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(list.warnInvalid());
    EXPECT_TRUE(list.checkEntries());
    EXPECT_EQ(list.ownerWindow(), &list);
}

// A refused factor leaves the old one in place, and zero is accepted. The label falls back to the
// file name whenever the display name is empty, so setting "" undoes a title.
TEST(PlaylistEntry, RefusesNegativeFactorsAndEmptyTexts) {
    PlaylistEntry entry("C:\\tunes\\one.mp3");
    EXPECT_FALSE(entry.setFactor(-1));
    EXPECT_EQ(entry.factor, 1.0f);
    EXPECT_TRUE(entry.setFactor(0));
    EXPECT_EQ(entryLabel(entry), "one.mp3");
    entry.setDisplayName("Song");
    EXPECT_EQ(entryLabel(entry), "Song");
    entry.setDisplayName("");
    EXPECT_EQ(entryLabel(entry), "one.mp3");
}

// ---- editing ----

std::string lettersOf(const Playlist& list) {
    // Paths are joined without a separator, so the result is unambiguous only for lists with
    // one-letter names.
    std::string letters;
    for (int i = 0; i < list.count(); ++i) letters += list.entryAt(i).path;
    return letters;
}

void mark(Playlist& list, const char* marked) {
    // Sets or clears the mark on every entry, so earlier marks do not linger. Paths must not be
    // empty: path[0] would then be the zero character, which strchr finds at the end of any
    // string.
    for (int i = 0; i < list.count(); ++i)
        list.entryAt(i).moveMark = std::strchr(marked, list.entryAt(i).path[0]) != nullptr;
}

TEST(Playlist, MovesOfMarkedEntries) {
    struct Case {
        bool up;
        const char* marked;
        const char* result;
        bool moved;
    };
    // Marked entries move as one block and close their gaps. Moving "RT" up takes R above Q and
    // pulls T in behind it, giving PRTQS. Moving "QS" down takes S below T and pulls Q in before
    // it. If the leading marked entry is already at the edge, as P is for "PR", nothing moves and
    // the call returns false.
    const Case cases[] = {
        {true, "RT", "PRTQS", true},  {false, "QS", "PRTQS", true}, {true, "Q", "QPRST", true},
        {true, "PR", "PQRST", false}, {false, "RT", "PQRST", false}, {true, "", "PQRST", false},
        {false, "PQ", "RPQST", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.up ? "up " : "down ") + c.marked);
        Playlist list;
        for (const char* name : {"P", "Q", "R", "S", "T"}) list.appendFile(name);
        mark(list, c.marked);
        EXPECT_EQ(c.up ? list.moveMarkedUp() : list.moveMarkedDown(), c.moved);
        EXPECT_EQ(lettersOf(list), c.result);
        // The marks are cleared even when the move was refused.
        for (int i = 0; i < list.count(); ++i) EXPECT_FALSE(list.entryAt(i).moveMark);
    }
}

TEST(Playlist, InsertionsRemovalsAndSorting) {
    Playlist list;
    for (const char* name : {"B", "D"}) list.appendFile(name);
    EXPECT_TRUE(list.insertFile("A", 0));
    // An index equal to the count is allowed and appends: the list is A, B, D here, so 3 puts E
    // last. With five entries, 6 is out of range.
    EXPECT_TRUE(list.insertFile("E", 3));
    EXPECT_TRUE(list.insertEntry(std::make_unique<PlaylistEntry>("C"), 2));
    EXPECT_FALSE(list.insertFile("X", 6));
    EXPECT_FALSE(list.insertFile("X", -1));
    EXPECT_EQ(lettersOf(list), "ABCDE");
    EXPECT_FALSE(list.removeAt(list.count()));
    EXPECT_TRUE(list.removeAt(0));
    // The list is now B, C, D, E, so the marks fall on B and D, and C and E remain.
    list.entryAt(0).removeMark = list.entryAt(2).removeMark = true;
    EXPECT_EQ(list.removeMarked(), 2);
    EXPECT_EQ(lettersOf(list), "CE");
    list.appendFile("c");
    // Matching ignores letter case and one call removes all matches: both "C" and "c" go, which is
    // why the second call finds nothing.
    EXPECT_TRUE(list.removeFile("C"));
    EXPECT_FALSE(list.removeFile("C"));
    EXPECT_EQ(lettersOf(list), "E");

    Playlist sorted;
    for (int key : {3, 1, 2}) {
        sorted.appendFile(std::to_string(key));
        sorted.entryAt(sorted.count() - 1).sortKey = key;
    }
    // A last index of -1 means up to the end of the list.
    sorted.sortRange(0, -1);
    EXPECT_EQ(lettersOf(sorted), "123");
    // The order is random, so only its rule can be checked: entries carry keys from 0 to 32767 and
    // stand in rising key order. Keys may repeat, hence "less or equal".
    sorted.shuffle();
    for (int i = 0; i < sorted.count(); ++i) {
        EXPECT_GE(sorted.entryAt(i).sortKey, 0);
        EXPECT_LE(sorted.entryAt(i).sortKey, 32767);
        if (i > 0) {
            EXPECT_LE(sorted.entryAt(i - 1).sortKey, sorted.entryAt(i).sortKey);
        }
    }
}

TEST(Playlist, NumberedLabels) {
    Playlist list;
    for (const char* name : {"C:\\tunes\\one.mp3", "two.mp3"}) list.appendFile(name);
    list.entryAt(1).setDisplayName("Second Song");
    // Indexes start at 0 and printed numbers at 1. Passing true shows the file name even when a
    // title is set, and an index outside the list gives an empty text.
    EXPECT_EQ(list.formatNumberedLabel(0, false), "1. one.mp3");
    EXPECT_EQ(list.formatNumberedLabel(1, false), "2. Second Song");
    EXPECT_EQ(list.formatNumberedLabel(1, true), "2. two.mp3");
    EXPECT_EQ(list.formatNumberedLabel(2, false), "");
    EXPECT_EQ(list.formatNumberedLabel(-1, false), "");
}

TEST_F(Playlists, AddSelectionSplitsAndChecksTheNames) {
    write("C:\\m\\a.mp3", "x");
    write("C:\\m\\b.mp3", "x");
    using namespace std::string_literals;
    Playlist list;
    list.appendFile("old");
    // The text is a folder followed by file names, with a zero after each part and one more at the
    // end. The third argument, 1, keeps the old entries, and position 0 puts the new ones before
    // them in their given order. gone.mp3 does not exist, so it is warned about and not counted.
    EXPECT_EQ(list.addSelection("C:\\m\0a.mp3\0gone.mp3\0b.mp3\0\0"s, true, 1, 0), 2);
    EXPECT_EQ(pathsOf(list), (std::vector<std::string>{"C:\\m\\a.mp3", "C:\\m\\b.mp3", "old"}));
    EXPECT_EQ(captions(), std::vector<std::string>{"Warning"});
    // Passing 0 as the third argument replaces the old contents. The folder already ends in a
    // backslash, and no second one may be added.
    EXPECT_EQ(list.addSelection("C:\\m\\\0a.mp3\0\0"s, true, 0, -1), 1);
    EXPECT_EQ(pathsOf(list), std::vector<std::string>{"C:\\m\\a.mp3"});
    EXPECT_EQ(list.addSelection("C:\\m\0\0"s, true, 1, -1), 0);
    // Position 5 lies beyond the single entry, so nothing is added; -1 on the next line appends.
    EXPECT_EQ(list.addSelection("C:\\m\\b.mp3"s, false, 1, 5), 0);
    EXPECT_EQ(list.addSelection("C:\\m\\b.mp3"s, false, 1, -1), 1);
    EXPECT_EQ(list.count(), 2);

    // Only a selection fills the last position.
    std::string many;
    for (int i = 0; i < Playlist::kAppendLimit; ++i) many += "f" + std::to_string(i) + '\0';
    list.setCheckEntries(false);
    // Two entries are present and kAppendLimit names are offered. One fewer fits, giving 2 +
    // kAppendLimit - 1 entries, which is kCapacity and one more than appendFile() allows.
    EXPECT_EQ(list.addSelection(many, false, 1, -1), Playlist::kAppendLimit - 1);
    EXPECT_EQ(list.count(), Playlist::kCapacity);
}

// ---- saving ----

TEST_F(Playlists, SaveWritesTheFormatThatReadsBack) {
    Playlist list;
    list.setCheckEntries(false);
    loadText(list, "#n Mix\nC:\\lists\\x.mp3\n#a X\n#l C:\\lists\\x.lrc\n#f 0.5\n"
                   "C:\\listsx\\y.mp3\n#i D:\\i.png\n#f 0.1\nD:\\z.mp3\n#f 3e-7\n",
             "C:\\lists\\a.m3u");
    ASSERT_TRUE(list.save("C:\\lists\\a.m3u"));
    // Each entry is its path, then the directives that are set, then an empty line. D:\z.mp3 lies
    // outside the list's folder and keeps its full path.
    EXPECT_EQ(read("C:\\lists\\a.m3u"),
              "#n Mix\r\n%BASE_DIR%\\x.mp3\r\n#a X\r\n#l %BASE_DIR%\\x.lrc\r\n#f 0.5\r\n\r\n"
              "%BASE_DIR%x\\y.mp3\r\n#i D:\\i.png\r\n#f 0.1\r\n\r\nD:\\z.mp3\r\n#f 3e-07\r\n\r\n");
    for (bool relative : {true, false}) {
        SCOPED_TRACE(relative);
        list.setSaveRelative(relative);
        ASSERT_TRUE(list.save("C:\\lists\\b.m3u"));
        Playlist back;
        back.setCheckEntries(false);
        back.load("C:\\lists\\b.m3u", false, false);
        // Both ways of saving must read back alike, because the marker is expanded against the
        // folder of the list being read.
        EXPECT_EQ(pathsOf(back), pathsOf(list));
        EXPECT_EQ(back.listName(), list.listName());
        for (int i = 0; i < list.count(); ++i) {
            EXPECT_EQ(back.entryAt(i).displayName, list.entryAt(i).displayName);
            EXPECT_EQ(back.entryAt(i).pathL, list.entryAt(i).pathL);
            EXPECT_EQ(back.entryAt(i).pathI, list.entryAt(i).pathI);
            EXPECT_EQ(back.entryAt(i).factor, list.entryAt(i).factor);
        }
    }
    list.clear(false);
    list.appendFile("plain.mp3");
    // The list name has no folder, so its base is empty and relative saving would put the marker
    // before "plain.mp3". The expected text also has no #n line, so clear() dropped "Mix", and no
    // #f line for the default factor.
    list.setSaveRelative(false);
    ASSERT_TRUE(list.save("plain.m3u"));
    EXPECT_EQ(read("plain.m3u"), "plain.mp3\r\n\r\n");
    EXPECT_FALSE(list.save("no\\such\\folder/x.m3u"));
}

// A line longer than the reader takes would come back cut: the marker is used only where
// the line stays within the limit, and what no line can hold fails the save, leaving the
// old file as it was.
TEST_F(Playlists, SaveWritesOnlyLinesThatReadBackWhole) {
    const std::string folder = "C:\\lists";
    constexpr size_t kMax = ListReader::kMaxLine;
    static_assert(kMax == list_paths::kMaxPath);
    // The full path is exactly kMax long. With the marker it would be 10 + kMax - 8 = kMax + 2,
    // too long for a line, so it has to be written in full.
    const std::string x255 = folder + "\\" + std::string(kMax - 13, 'x') + ".mp3";
    const std::string l252 = folder + "\\" + std::string(kMax - 16, 'l') + ".lrc";
    ASSERT_EQ(x255.size(), kMax);
    ASSERT_EQ(l252.size(), kMax - 3);
    Playlist list;
    list.appendFile(x255);
    // "#a" plus kMax - 2 characters fills the line exactly. The usual blank would make it one too
    // long, so the writer has to leave it out.
    list.entryAt(0).setDisplayName(std::string(kMax - 2, 'a'));  // "#a" without its blank
    // "#l " plus this path is exactly kMax. The marker form would be two longer, so the full path
    // is written here too.
    list.entryAt(0).setPathL(l252);
    list.appendFile(folder + "\\short.mp3");
    const std::string name = folder + "\\a.m3u";
    ASSERT_TRUE(list.save(name.c_str()));
    std::string text = read(name);
    // Searching backwards from position 0 can match only at the start, so this means that the file
    // begins with the full path.
    EXPECT_EQ(text.rfind(x255 + "\r\n", 0), 0u);
    EXPECT_NE(text.find("\r\n#l " + l252 + "\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n%BASE_DIR%\\short.mp3\r\n"), std::string::npos);
    Playlist back;
    back.setCheckEntries(false);
    back.load(name.c_str(), false, false);
    ASSERT_EQ(pathsOf(back), pathsOf(list));
    EXPECT_EQ(back.entryAt(0).displayName, list.entryAt(0).displayName);
    EXPECT_EQ(back.entryAt(0).pathL, l252);

    const std::string old = read(name);
    struct Unwritable {
        const char* what;
        std::string path;
        std::string displayName;
    };
    // Each case would be changed by a round trip: the reader refuses overlong lines, splits at
    // line ends, drops blanks before a title and takes a line starting with # as a directive or
    // comment.
    const Unwritable cases[] = {
        {"path one unit too long", x255 + "3", ""},
        {"title one unit too long", "D:\\t.mp3", std::string(kMax - 1, 'a')},
        {"title with a line end", "D:\\t.mp3", "two\nlines"},
        {"title with leading blanks", "D:\\t.mp3", "  lead"},
        {"path read as a comment", "#x.mp3", ""},
    };
    for (const Unwritable& c : cases) {
        SCOPED_TRACE(c.what);
        Playlist bad;
        // A writable entry comes first, so the save meets the bad one only after good data, and
        // the old file must still be untouched.
        bad.appendFile("D:\\fine.mp3");
        bad.appendFile(c.path);
        bad.entryAt(1).setDisplayName(c.displayName);
        EXPECT_FALSE(bad.save(name.c_str()));
        EXPECT_EQ(read(name), old);
        // A failed save must not leave its ".saving" file behind either.
        EXPECT_FALSE(std::ifstream(name + ".saving").good());
    }
}

TEST(ListWriter, FactorsReadBackToTheSameFloat) {
    const std::pair<float, const char*> cases[] = {
        {0.5f, "0.5"}, {2.0f, "2"}, {0.1f, "0.1"}, {1e-7f, "1e-07"}, {0.0f, "0"}};
    for (const auto& [factor, text] : cases) EXPECT_EQ(ListWriter::factorText(factor), text);
    // These need many digits or lie near the ends of the float range. 16777217 has no exact float
    // and is already rounded to 16777216 in the literal, so the comparison is with that value.
    for (float factor : {1.0f / 3.0f, 123456.79f, 3.4e38f, 1.17549435e-38f, 16777217.0f})
        EXPECT_EQ(std::strtof(ListWriter::factorText(factor).c_str(), nullptr), factor);
}

}  // namespace
