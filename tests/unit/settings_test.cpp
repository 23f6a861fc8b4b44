// SPDX-License-Identifier: MIT
#include "shell/settings.h"

#include <cstdlib>
#include <map>

#include "fake_settings_store.h"
#include "test_support.h"

namespace {

// Checks how Settings is read from and written to a store of keys and texts, and which values it
// accepts. Ranges are held at different points: the scale factor and the preamp when loaded, the
// thread priority when asked for, and typed text in parseScaleFactor. The replay gain mode is
// settled only when a policy is requested, since one stored value depends on the caller's
// argument.
TEST(Settings, MissingKeysGiveTheDefaults) {
    FakeSettingsStore store;
    Settings settings;
    // Set away from the default first, to show that load overwrites a field whose key is missing.
    settings.Priority = 7;
    settings.load(store);
    EXPECT_EQ(settings.PlayAfterOpen, 1);
    EXPECT_EQ(settings.ExitAfterPlay, 0);
    EXPECT_EQ(settings.OutputMode, 0);
    EXPECT_EQ(settings.Priority, 1);
    EXPECT_EQ(settings.UseScale, 0);
    EXPECT_EQ(settings.ScaleFactor, 32768.0f);
}

TEST(Settings, SaveEmptiesTheSectionAndWritesEveryKeyInOrder) {
    FakeSettingsStore store;
    // Foreign is no key of Settings and must be gone after the save.
    store.keys = {{"Foreign", "1"}, {"Priority", "-2"}, {"ScaleFactor", "200000"},
                  {"OutputMode", "5"}};
    Settings settings;
    settings.load(store);
    EXPECT_EQ(settings.Priority, -2);
    EXPECT_EQ(settings.ScaleFactor, 200000.0f);
    EXPECT_TRUE(settings.save(store));
    // The comparison covers order as well as content, and the float scale factor must be written
    // as a whole number.
    EXPECT_EQ(store.writes, (std::vector<std::string>{"PlayAfterOpen=1", "ExitAfterPlay=0",
                                                      "OutputMode=5", "Priority=-2",
                                                      "UseScale=0", "ScaleFactor=200000",
                                                      "ReplayGain=0", "ReplayGainPreamp=0",
                                                      "ReplayGainUntagged=0",
                                                      "PreventClipping=1", "Resume=1"}));
    EXPECT_EQ(store.keys.count("Foreign"), 0u);
    // With the store refusing writes, save has to report it.
    store.failWrites = true;
    EXPECT_FALSE(settings.save(store));
}

TEST(Settings, ThreadPriorityAndScaleFactorStayInRange) {
    Settings settings;
    // The field may hold anything; the value used is held to -2..2, so -9 gives -2 and 3 gives 2.
    const std::pair<int, int> priorities[] = {{-9, -2}, {-2, -2}, {0, 0}, {2, 2}, {3, 2}};
    for (auto [stored, used] : priorities) {
        settings.Priority = stored;
        EXPECT_EQ(settings.threadPriority(), used) << stored;
    }
}

// What a hand-edited file may hold (the INI reader gives 0 for text, 2^32 - n for -n).
TEST(Settings, AScaleFactorOutOfRangeInTheFileGivesTheDefault) {
    // Both ends of the range are taken, but 0 and 200001 give the default, not the nearest end.
    // 4294967291 is 2^32 - 5, the form in which -5 arrives.
    const std::pair<const char*, float> cases[] = {
        {"1", 1.0f},          {"200000", 200000.0f}, {"0", 32768.0f},
        {"200001", 32768.0f}, {"4294967291", 32768.0f},
    };
    for (auto [stored, used] : cases) {
        FakeSettingsStore store;
        store.keys = {{"ScaleFactor", stored}};
        Settings settings;
        settings.load(store);
        EXPECT_EQ(settings.ScaleFactor, used) << stored;
    }
}

TEST(Settings, TheDialogTakesOnlyWholeNumbersFromOneTo200000) {
    const std::pair<const char*, uint32_t> taken[] = {
        {"1", 1}, {"32768", 32768}, {"200000", 200000}, {"000000000000000000042", 42}};
    for (auto [typed, value] : taken) EXPECT_EQ(Settings::parseScaleFactor(typed), value) << typed;
    // 4294967297 is 2^32 + 1 and would pass as 1 if it wrapped at 32 bits; the last text is too
    // large for 64 bits as well.
    for (const char* typed : {"", "abc", "0", "000", "-5", "+5", " 5", "5 ", "12a", "1.5",
                              "200001", "4294967297", "99999999999999999999999"})
        EXPECT_EQ(Settings::parseScaleFactor(typed), std::nullopt) << typed;
}

TEST(Settings, ReplayGainKeysAndTheModeAutoChooses) {
    using Mode = ReplayGainPolicy::Mode;
    FakeSettingsStore store;
    // Mode 3 leaves the choice to the argument: album gain for true, track gain for false.
    store.keys = {{"ReplayGain", "3"}, {"ReplayGainPreamp", "40"}, {"ReplayGainUntagged", "-6"},
                  {"PreventClipping", "0"}};
    Settings settings;
    settings.load(store);
    EXPECT_EQ(settings.ReplayGainPreamp, Settings::kMaxGainDb);  // held to the range
    ReplayGainPolicy list = settings.replayGainPolicy(true);
    EXPECT_EQ(list.mode, Mode::kAlbum);
    EXPECT_EQ(list.untaggedDb, -6.0f);
    EXPECT_FALSE(list.preventClipping);
    EXPECT_EQ(settings.replayGainPolicy(false).mode, Mode::kTrack);
    // A stored number outside the known modes, such as 9, turns replay gain off.
    const std::pair<const char*, Mode> modes[] = {
        {"0", Mode::kOff}, {"1", Mode::kTrack}, {"2", Mode::kAlbum}, {"9", Mode::kOff}};
    for (auto [stored, mode] : modes) {
        store.keys = {{"ReplayGain", stored}};
        settings.load(store);
        EXPECT_EQ(settings.replayGainPolicy(true).mode, mode) << stored;
    }
}

}  // namespace
