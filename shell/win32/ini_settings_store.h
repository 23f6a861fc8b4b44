// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "shell/settings_store.h"

// Section "TARVOLY" of the settings file, named in full.
class IniSettingsStore : public SettingsStore {
public:
    explicit IniSettingsStore(std::string fileName);

    uint32_t readNumber(const char* key, int32_t defaultValue) override;
    bool clear() override;
    bool write(const char* key, const std::string& value) override;
    std::string fileName() const override { return fileName_; }

private:
    std::string fileName_;
    std::wstring wideFileName_;
};
