// SPDX-License-Identifier: MIT
#pragma once

#include "player/settings_store.h"

// Section "TARVOLY" of "Tarvoly.INI", found where the system's profile functions put a
// bare file name.
class IniSettingsStore : public SettingsStore {
public:
    uint32_t readNumber(const char* key, int32_t defaultValue) override;
    void clear() override;
    void write(const char* key, const std::string& value) override;
};
