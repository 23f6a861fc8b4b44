// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "shell/settings_store.h"

// A section of the settings file, named in full: the settings' own, "TARVOLY", unless
// another is named.
class IniSettingsStore : public SettingsStore {
public:
    explicit IniSettingsStore(std::string fileName, const char* section = "TARVOLY");

    uint32_t readNumber(const char* key, int32_t defaultValue) override;
    std::string readText(const char* key) override;
    bool clear() override;
    bool write(const char* key, const std::string& value) override;
    std::string fileName() const override { return fileName_; }

private:
    std::string fileName_;
    std::wstring wideFileName_;
    std::wstring section_;
};
