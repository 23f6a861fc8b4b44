// SPDX-License-Identifier: MIT
#include "shell/file_association.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The per-user registry: each key with its values. A key is there once made, also when
// it holds nothing.
class FakeRegistry : public file_association::Store {
public:
    using Values = std::map<std::string, std::string>;

    bool setValue(const std::string& key, const std::string& name,
                  const std::string& text) override {
        if (failAfter-- == 0) return false;
        for (std::string at = key;; at.resize(at.rfind('\\'))) {
            keys[at];  // the key and those above it
            if (at.find('\\') == std::string::npos) break;
        }
        keys[key][name] = text;
        return true;
    }
    bool hasKey(const std::string& key) override { return keys.count(key) != 0; }
    void removeTree(const std::string& key) override {
        for (auto it = keys.begin(); it != keys.end();) {
            bool below = it->first == key || it->first.rfind(key + "\\", 0) == 0;
            it = below ? keys.erase(it) : std::next(it);
        }
    }
    void removeValue(const std::string& key, const std::string& name) override {
        if (hasKey(key)) keys[key].erase(name);
    }
    void removeIfEmpty(const std::string& key) override {
        auto found = keys.find(key);
        if (found == keys.end() || !found->second.empty()) return;
        auto next = std::next(found);
        if (next != keys.end() && next->first.rfind(key + "\\", 0) == 0) return;
        keys.erase(found);
    }

    std::map<std::string, Values> keys;
    int failAfter = -1;
};

const std::string kProgram = "C:\\Program Files\\Tarvoly\\Tarvoly.exe";

// What another program and Windows had there before: the extension's default type,
// another program's offer under it, and Default apps' own list with another entry.
FakeRegistry registryOfAnotherPlayer() {
    FakeRegistry registry;
    registry.setValue("Software\\Classes\\.mp3", "", "OtherPlayer.mp3");
    registry.setValue("Software\\Classes\\.mp3\\OpenWithProgids", "OtherPlayer.mp3", "");
    registry.setValue("Software\\RegisteredApplications", "OtherPlayer", "Software\\Other");
    return registry;
}

TEST(FileAssociation, OffersTheProgramWithoutTakingADefault) {
    FakeRegistry registry = registryOfAnotherPlayer();
    ASSERT_TRUE(file_association::registerProgram(registry, kProgram));
    EXPECT_TRUE(file_association::isRegistered(registry));
    auto& keys = registry.keys;
    const std::string application = "Software\\Classes\\Applications\\Tarvoly.exe";
    EXPECT_EQ(keys[application]["FriendlyAppName"], "Tarvoly");
    EXPECT_EQ(keys[application + "\\shell\\open\\command"][""], "\"" + kProgram + "\" \"%1\"");
    // More than 15 selected still shows the verb.
    EXPECT_EQ(keys[application + "\\shell\\open"]["MultiSelectModel"], "Player");
    EXPECT_EQ(keys[application + "\\SupportedTypes"].size(), 5u);
    EXPECT_EQ(keys["Software\\Classes\\Tarvoly.MediaFile\\DefaultIcon"][""], kProgram + ",0");
    for (const char* type : {".mp1", ".mp2", ".mp3", ".m3u", ".m3u8"}) {
        std::string offers = std::string("Software\\Classes\\") + type + "\\OpenWithProgids";
        EXPECT_EQ(keys[offers].count("Tarvoly.MediaFile"), 1u) << type;
        EXPECT_EQ(keys["Software\\Drevanth\\Sorvik\\Capabilities\\FileAssociations"][type],
                  "Tarvoly.MediaFile");
    }
    EXPECT_EQ(keys["Software\\RegisteredApplications"]["Tarvoly"],
              "Software\\Drevanth\\Sorvik\\Capabilities");
    // The default stays the user's choice.
    EXPECT_EQ(keys["Software\\Classes\\.mp3"][""], "OtherPlayer.mp3");
}

TEST(FileAssociation, UnregisteringLeavesTheRegistryAsItWas) {
    const FakeRegistry before = registryOfAnotherPlayer();
    FakeRegistry registry = before;
    registry.keys["Software\\Drevanth\\Sorvik\\Recent Files"]["File 0"] = "a.mp3";
    ASSERT_TRUE(file_association::registerProgram(registry, kProgram));
    file_association::unregisterProgram(registry);
    registry.keys.erase("Software\\Drevanth\\Sorvik\\Recent Files");  // kept, the player's own
    registry.keys.erase("Software\\Drevanth\\Sorvik");
    registry.keys.erase("Software\\Drevanth");
    EXPECT_EQ(registry.keys, before.keys);
    EXPECT_FALSE(file_association::isRegistered(registry));

    // On a registry that had none of it, nothing is left, not even empty keys of the
    // extensions; a second removal finds nothing to do.
    FakeRegistry empty;
    ASSERT_TRUE(file_association::registerProgram(empty, kProgram));
    file_association::unregisterProgram(empty);
    file_association::unregisterProgram(empty);
    for (const auto& key : empty.keys)
        EXPECT_TRUE(key.first == "Software" || key.first == "Software\\Classes" ||
                    key.first == "Software\\Drevanth" || key.first == "Software\\Drevanth\\Sorvik")
            << key.first;
}

TEST(FileAssociation, AValueThatCannotBeWrittenFailsTheRegistration) {
    FakeRegistry registry;
    registry.failAfter = 3;
    EXPECT_FALSE(file_association::registerProgram(registry, kProgram));
}

}  // namespace
