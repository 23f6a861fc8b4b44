// SPDX-License-Identifier: MIT
#include "shell/resume_state.h"

#include "fake_settings_store.h"
#include "test_support.h"

namespace {

// Names go into the file in ASCII: whatever the system's code page, they come back whole.
TEST(ResumeState, WrittenAndReadBackWhole) {
    FakeSettingsStore store;
    ResumeState kept;
    kept.volume = 35;
    // This name puts the escape to the test: the two bytes C3 84 are one UTF-8 letter, and the
    // literal %20 must come back as three characters, not as a space.
    kept.name = "C:\\Musik\\\xC3\x84rger %20 \"x\".m3u";
    kept.entry = 2;
    kept.entryName = " D:\\\xE9\x9F\xB3\xE6\xA5\xBD\\b.mp3 ";
    // Larger than 2147483647, so a trip through a signed 32-bit number would not bring it back.
    kept.position = 4000000000u;
    EXPECT_TRUE(kept.save(store));
    for (const auto& [key, text] : store.keys) {
        // Both bounds are needed: a byte such as 0xC3 is negative where char is signed and above
        // 0x7F where it is not.
        for (char c : text) EXPECT_TRUE(c > ' ' && c < 0x7F && c != '"') << key << ": " << text;
    }
    ResumeState read;
    read.load(store);
    EXPECT_EQ(read.volume, 35);
    EXPECT_EQ(read.name, kept.name);
    EXPECT_EQ(read.entry, 2);
    EXPECT_EQ(read.entryName, kept.entryName);
    EXPECT_EQ(read.position, 4000000000u);
}

TEST(ResumeState, AHandEditedFileGivesWhatCanBeTrusted) {
    FakeSettingsStore store;
    ResumeState read;
    read.load(store);
    EXPECT_EQ(read.volume, 100);
    EXPECT_EQ(read.name, "");
    EXPECT_EQ(read.entry, -1);
    // 250 comes back as 100, %G1 is not hexadecimal, and the last % has no digits after it.
    store.keys = {{"Volume", "250"}, {"Name", "C:\\a%G1.mp3"}, {"Entry", "-7"},
                  {"EntryName", "b.mp3%"}};
    read.load(store);
    EXPECT_EQ(read.volume, 100);
    EXPECT_EQ(read.name, "");  // a broken escape is no name
    EXPECT_EQ(read.entry, -1);
    EXPECT_EQ(read.entryName, "");
    // The same object is loaded again: -5 is held at 0 and does not fall back to 100.
    store.keys = {{"Volume", "-5"}, {"Name", "plain.mp3"}};
    read.load(store);
    EXPECT_EQ(read.volume, 0);
    EXPECT_EQ(read.name, "plain.mp3");
}

}  // namespace
