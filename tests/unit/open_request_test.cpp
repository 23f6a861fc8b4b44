// SPDX-License-Identifier: MIT
#include "player/open_request.h"

#include "player/mci_media.h"
#include "playlist/list_file_name.h"
#include "test_support.h"

namespace {

TEST(OpenRequest, OneCharacterOrNoneNamesNoFile) {
    EXPECT_FALSE(open_request::namesAFile(""));
    EXPECT_FALSE(open_request::namesAFile("a"));
    EXPECT_TRUE(open_request::namesAFile("ab"));
}

TEST(OpenRequest, OnePairOfEnclosingQuotesIsDropped) {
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

TEST(OpenRequest, CopyDataNeedsTheTagASaneSizeAndANul) {
    std::string name = "unchanged";
    const char text[] = "\"C:\\a b.mp3\"";
    std::vector<char> full(open_request::kNameBytes, 'x');
    full.back() = 0;
    struct Case {
        uintptr_t tag;
        const void* data;
        size_t bytes;
        bool accepted;
    };
    const Case cases[] = {
        {56798, text, sizeof text, true},
        {56797, text, sizeof text, false},
        {56798, text, sizeof text - 1, false},  // no NUL within the block
        {56798, text, 0, false},
        {56798, nullptr, 5, false},
        {56798, full.data(), full.size(), true},
        {56798, full.data(), full.size() + 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(open_request::nameFromCopyData(c.tag, c.data, c.bytes, name), c.accepted)
            << c.tag << " " << c.bytes;
    }
    ASSERT_TRUE(open_request::nameFromCopyData(56798, text, sizeof text, name));
    EXPECT_EQ(name, "C:\\a b.mp3");
    EXPECT_FALSE(open_request::fits(std::string(open_request::kNameBytes, 'x')));
    EXPECT_TRUE(open_request::fits(std::string(open_request::kNameBytes - 1, 'x')));
}

TEST(OpenRequest, ExtensionsChooseTheOpener) {
    struct Case {
        const char* name;
        bool mci, list;
    };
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

}  // namespace
