// SPDX-License-Identifier: MIT
#include "shell/open_request.h"

#include "player/mci_media.h"
#include "playlist/list_file_name.h"
#include "shell/instance_rule.h"
#include "test_support.h"

namespace {

// Checks the rules that decide what happens to file names given to the player, using plain strings
// and blocks of bytes with no window or second process. A name may lose its quotes and is measured
// against the length limit. Names for a running copy are packed by handOverBlock and unpacked by
// namesFromCopyData, which must agree on the layout. The last tests cover the choice of opener by
// file name and whether this copy starts as the first one.
TEST(OpenRequest, OnePairOfEnclosingQuotesIsDropped) {
    // Quotes go only as a pair, and only one pair goes. A lone quote is both the first and the
    // last character, yet it is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"\"C:\\My Music\\a.mp3\"", "C:\\My Music\\a.mp3"},
        {"C:\\a.mp3", "C:\\a.mp3"},
        {"\"a.mp3", "\"a.mp3"},
        {"a.mp3\"", "a.mp3\""},
        {"\"\"x\"\"", "\"x\""},
        {"\"", "\""},
        {"\"\"", ""},
    };
    for (auto [text, name] : cases) EXPECT_EQ(open_request::unquoted(text), name) << text;
}

// Names are limited by the UTF-16 units Windows counts, not by their bytes.
TEST(OpenRequest, NamesFitByWhatWindowsCounts) {
    std::string japanese;
    for (int i = 0; i < 90; ++i) japanese += "\xE9\x9F\xB3";  // 3 bytes, one unit
    const size_t units = open_request::kNameUnits;
    std::string wideFull;
    // Each pass adds two units, so wideFull is exactly full only while kNameUnits is even.
    for (size_t i = 0; i < units; i += 2) wideFull += "\xF0\x9F\x8E\xB5";  // a surrogate pair
    struct Case {
        std::string name;
        bool fits;
    };
    // The limit is inclusive. The Japanese name takes 277 bytes but only 3 + 90 + 4 = 97 units.
    const Case cases[] = {
        {"C:\\" + japanese + ".mp3", true},
        {std::string(units, 'x'), true},
        {std::string(units + 1, 'x'), false},
        {std::string(units, '\xE9'), true},  // bytes that are no UTF-8: a unit each
        {wideFull, true},
        {wideFull + "x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(open_request::fits(c.name), c.fits) << c.name.size();
}

TEST(OpenRequest, AHandOverBlockCarriesEveryNameInOrder) {
    const std::vector<std::string> names = {"C:\\a b.mp3", "x", "D:\\\xE9\x9F\xB3.mp3"};
    std::string block = open_request::handOverBlock(names);
    std::vector<std::string> got;
    ASSERT_TRUE(open_request::namesFromCopyData(56798, block.data(), block.size(), got));
    EXPECT_EQ(got, names);
    // What earlier versions send: one name, perhaps quoted, with its NUL.
    const char single[] = "\"C:\\a b.mp3\"";
    // got still holds the three names from the block, so this also shows that the list is replaced
    // and not appended to.
    ASSERT_TRUE(open_request::namesFromCopyData(56798, single, sizeof single, got));
    EXPECT_EQ(got, std::vector<std::string>{"C:\\a b.mp3"});
}

TEST(OpenRequest, CopyDataNeedsTheTagASaneSizeAndAFinalNul) {
    const std::vector<std::string> unchanged = {"unchanged"};
    // Starts with a known entry, so that a refused block can be seen to leave the caller's list
    // untouched.
    std::vector<std::string> names = unchanged;
    const char text[] = "a.mp3";
    // The literal adds its own NUL, so this is three NULs: it ends correctly but holds no name.
    const char empties[] = "\0\0";
    const char emptyBetween[] = "a\0\0b";
    std::string huge(open_request::kHandOverBytes + 1, 'x');
    // With a final NUL in place, size is the only reason left to refuse this block. From its
    // second byte on it is exactly kHandOverBytes long and is accepted.
    huge.back() = 0;
    struct Case {
        uintptr_t tag;
        const void* data;
        size_t bytes;
        bool accepted;
    };
    const Case cases[] = {
        {56798, text, sizeof text, true},
        {56799, text, sizeof text, true},  // from a copy started with others
        {56797, text, sizeof text, false},
        {56798, text, sizeof text - 1, false},  // no NUL at the end
        {56798, text, 0, false},
        {56798, nullptr, 5, false},
        {56798, empties, sizeof empties, false},  // no name at all
        {56798, emptyBetween, sizeof emptyBetween, true},
        {56798, huge.data(), huge.size(), false},
        {56798, huge.data() + 1, huge.size() - 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(open_request::namesFromCopyData(c.tag, c.data, c.bytes, names), c.accepted)
            << c.tag << " " << c.bytes;
        if (!c.accepted) {
            EXPECT_EQ(names, unchanged);
        }
        // An accepted case has overwritten the list, so it is reset before the next one.
        names = unchanged;
    }
    // The bytes are a, NUL, NUL, b, NUL. The empty name in the middle is dropped and does not end
    // the list.
    ASSERT_TRUE(open_request::namesFromCopyData(56798, emptyBetween, sizeof emptyBetween, names));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

TEST(OpenRequest, ExtensionsChooseTheOpener) {
    struct Case {
        const char* name;
        bool mci, list;
    };
    // Case is ignored. "plateau" counts as MCI media though it has no dot, while ".txt" is no list
    // because nothing precedes its extension. A name with both flags false, such as a.mp3, belongs
    // to neither of these openers.
    const Case cases[] = {
        {"a.mp3", false, false}, {"a.mp2", false, false},  {"clip.QT", true, false},
        {"x.mpeg", true, false}, {"plateau", true, false}, {"Track07.cda", true, false},
        {"song.Wav", true, false}, {"a.m3u", false, true}, {"LIST.TXT", false, true},
        {"b.lst", false, true},  {".txt", false, false},   {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsMciMedia(c.name), c.mci) << c.name;
        EXPECT_EQ(isListFileName(c.name), c.list) << c.name;
    }
}

// Only a copy known to run takes this one's names; a mutex that could not be made for
// another reason must not keep the player from starting.
TEST(InstanceRule, OnlyAKnownCopyMakesThisOneHandOver) {
    using instance_rule::MutexOutcome;
    // first is true when this copy should start as the player itself. Denied access counts as a
    // running copy, just as an existing mutex does.
    struct Case {
        MutexOutcome outcome;
        bool first;
    } const cases[] = {{MutexOutcome::kCreated, true},
                       {MutexOutcome::kAlreadyExists, false},
                       {MutexOutcome::kAccessDenied, false},
                       {MutexOutcome::kFailed, true}};
    for (const Case& c : cases) EXPECT_EQ(instance_rule::runsAsFirst(c.outcome), c.first);
}

}  // namespace
