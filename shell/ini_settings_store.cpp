// SPDX-License-Identifier: MIT
#include "shell/ini_settings_store.h"

#include <windows.h>

namespace {
// Each call goes straight to the system's profile functions for one section of one file, with no
// state held between calls.
constexpr const char* kFile = "Tarvoly.INI";
constexpr const char* kSection = "TARVOLY";
}  // namespace

uint32_t IniSettingsStore::readNumber(const char* key, int32_t defaultValue) {
    return GetPrivateProfileIntA(kSection, key, defaultValue, kFile);
}

void IniSettingsStore::clear() {
    // An empty key list ends in two nulls; writing it replaces all keys of the section.
    static const char kNoKeys[2] = {0, 0};
    WritePrivateProfileSectionA(kSection, kNoKeys, kFile);
}

void IniSettingsStore::write(const char* key, const std::string& value) {
    WritePrivateProfileStringA(kSection, key, value.c_str(), kFile);
}
