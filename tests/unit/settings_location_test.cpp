// SPDX-License-Identifier: MIT
#include "shell/settings_location.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Checks which path SettingsLocation::settingsFile picks: a writable file beside the program, else
// the per-user file, else the one in the Windows folder when there is no user folder. The fake
// answers from sets of names and touches no disk. What a call makes or copies stays in those sets,
// so a second call in the same test sees what the first one left.
class FakeFiles : public SettingsLocation::Files {
public:
    // Files and made folders share this set, so exists() answers for both.
    std::set<std::string> present;
    std::set<std::string> readOnly;
    std::vector<std::string> copies;  // "from > to"
    bool folderFails = false;

    bool exists(const std::string& name) override { return present.count(name) != 0; }
    // A missing file is not writable either, so an absent portable file and a read-only one give
    // the same answer.
    bool writable(const std::string& name) override {
        return exists(name) && readOnly.count(name) == 0;
    }
    bool makeFolder(const std::string& name) override {
        if (folderFails) return false;
        present.insert(name);
        return true;
    }
    // The source is not checked, so a needless copy shows up in the list instead of failing.
    bool copy(const std::string& from, const std::string& to) override {
        copies.push_back(from + " > " + to);
        present.insert(to);
        return true;
    }
};

const SettingsLocation::Folders kFolders = {"E:\\Tools", "C:\\Users\\ann\\AppData\\Roaming",
                                            "C:\\Windows"};
const std::string kPortable = "E:\\Tools\\Tarvoly.INI";
const std::string kLegacy = "C:\\Windows\\Tarvoly.INI";
const std::string kPerUser = "C:\\Users\\ann\\AppData\\Roaming\\Tarvoly\\Tarvoly.INI";

TEST(SettingsLocation, PerUserFileMadeFromTheWindowsFoldersOnceThenItWins) {
    FakeFiles files;
    files.present = {kLegacy};
    EXPECT_EQ(SettingsLocation::settingsFile(kFolders, files), kPerUser);
    EXPECT_EQ(files.copies, std::vector<std::string>{kLegacy + " > " + kPerUser});
    // Later starts use the user's own file, whatever the shared one holds.
    EXPECT_EQ(SettingsLocation::settingsFile(kFolders, files), kPerUser);
    // Still the one entry from the first call: the second found the per-user file and copied
    // nothing.
    EXPECT_EQ(files.copies.size(), 1u);
}

TEST(SettingsLocation, WithoutAnOldFileNothingIsCopied) {
    FakeFiles files;
    EXPECT_EQ(SettingsLocation::settingsFile(kFolders, files), kPerUser);
    EXPECT_TRUE(files.copies.empty());
    // The folder is made even with nothing to copy into it.
    EXPECT_TRUE(files.exists("C:\\Users\\ann\\AppData\\Roaming\\Tarvoly"));
}

TEST(SettingsLocation, AFileBesideTheProgramWins) {
    FakeFiles files;
    // All three exist, so only the order of preference decides.
    files.present = {kPortable, kLegacy, kPerUser};
    EXPECT_EQ(SettingsLocation::settingsFile(kFolders, files), kPortable);
    EXPECT_TRUE(files.copies.empty());
}

// A copy in Program Files, or one marked read-only: every Done would fail to save.
TEST(SettingsLocation, AFileBesideTheProgramThatCannotBeWrittenIsPassedOver) {
    FakeFiles files;
    files.present = {kPortable, kPerUser};
    files.readOnly = {kPortable};
    EXPECT_EQ(SettingsLocation::settingsFile(kFolders, files), kPerUser);
}

TEST(SettingsLocation, WithoutAProfileTheWindowsFolderAsBefore) {
    FakeFiles files;
    SettingsLocation::Folders folders = kFolders;
    folders.userData.clear();
    // The path is given although no file exists there.
    EXPECT_EQ(SettingsLocation::settingsFile(folders, files), kLegacy);
}

TEST(SettingsLocation, AFolderThatCannotBeMadeCopiesNothing) {
    FakeFiles files;
    files.present = {kLegacy};
    files.folderFails = true;
    // The per-user path is still the answer, but without its folder no copy is tried.
    EXPECT_EQ(SettingsLocation::settingsFile(kFolders, files), kPerUser);
    EXPECT_TRUE(files.copies.empty());
}

}  // namespace
