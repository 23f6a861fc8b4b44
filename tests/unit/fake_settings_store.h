// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "shell/settings_store.h"

// An INI section: keys to their text, and every write in order.
class FakeSettingsStore : public SettingsStore {
public:
    uint32_t readNumber(const char* key, int32_t defaultValue) override {
        auto found = keys.find(key);
        if (found == keys.end()) return static_cast<uint32_t>(defaultValue);
        // Parsing in 64 bits keeps the full unsigned range: "4294967295" and "-1" both give
        // 4294967295. Text without a leading number gives 0, not the default.
        return static_cast<uint32_t>(std::strtoll(found->second.c_str(), nullptr, 10));
    }
    std::string readText(const char* key) override {
        auto found = keys.find(key);
        return found == keys.end() ? std::string() : found->second;
    }
    // The log of writes goes too, so afterwards it holds only what was written since.
    bool clear() override {
        keys.clear();
        writes.clear();
        return true;
    }
    bool write(const char* key, const std::string& value) override {
        // A refused write leaves both the stored text and the log untouched.
        if (failWrites) return false;
        keys[key] = value;
        writes.push_back(std::string(key) + "=" + value);
        return true;
    }

    bool failWrites = false;
    std::map<std::string, std::string> keys;
    std::vector<std::string> writes;
};
