// SPDX-License-Identifier: MIT
#include "player/settings.h"

#include <cstdlib>
#include <map>

#include "test_support.h"

namespace {

// An INI section: keys to their text, and every write in order.
class FakeSettingsStore : public SettingsStore {
public:
    uint32_t readNumber(const char* key, int32_t defaultValue) override {
        auto found = keys.find(key);
        if (found == keys.end()) return static_cast<uint32_t>(defaultValue);
        return static_cast<uint32_t>(std::strtoll(found->second.c_str(), nullptr, 10));
    }
    void clear() override {
        keys.clear();
        writes.clear();
    }
    void write(const char* key, const std::string& value) override {
        keys[key] = value;
        writes.push_back(std::string(key) + "=" + value);
    }

    std::map<std::string, std::string> keys;
    std::vector<std::string> writes;
};

TEST(Settings, MissingKeysGiveTheDefaults) {
    FakeSettingsStore store;
    Settings settings;
    settings.Priority = 7;
    settings.load(store);
    EXPECT_EQ(settings.PlayAfterOpen, 1);
    EXPECT_EQ(settings.ExitAfterPlay, 0);
    EXPECT_EQ(settings.OutputMode, 0);
    EXPECT_EQ(settings.Priority, 1);
    EXPECT_EQ(settings.UseScale, 0);
    EXPECT_EQ(settings.ScaleFactor, 32768.0f);
}

TEST(Settings, SaveEmptiesTheSectionAndWritesTheSixKeysInOrder) {
    FakeSettingsStore store;
    store.keys = {{"Foreign", "1"}, {"Priority", "-2"}, {"ScaleFactor", "4000000000"},
                  {"OutputMode", "5"}};
    Settings settings;
    settings.load(store);
    EXPECT_EQ(settings.Priority, -2);
    EXPECT_EQ(settings.ScaleFactor, 4e9f);  // read as unsigned
    settings.save(store);
    EXPECT_EQ(store.writes, (std::vector<std::string>{"PlayAfterOpen=1", "ExitAfterPlay=0",
                                                      "OutputMode=5", "Priority=-2",
                                                      "UseScale=0", "ScaleFactor=4000000000"}));
    EXPECT_EQ(store.keys.count("Foreign"), 0u);
}

TEST(Settings, ThreadPriorityAndScaleFactorStayInRange) {
    Settings settings;
    const std::pair<int, int> priorities[] = {{-9, -2}, {-2, -2}, {0, 0}, {2, 2}, {3, 2}};
    for (auto [stored, used] : priorities) {
        settings.Priority = stored;
        EXPECT_EQ(settings.threadPriority(), used) << stored;
    }
    EXPECT_EQ(Settings::limitScaleFactor(0), 0u);
    EXPECT_EQ(Settings::limitScaleFactor(200000), 200000u);
    EXPECT_EQ(Settings::limitScaleFactor(200001), 200000u);
}

}  // namespace
