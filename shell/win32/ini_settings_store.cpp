// SPDX-License-Identifier: MIT
#include "shell/win32/ini_settings_store.h"

#include <windows.h>

#include <utility>

#include "platform/win32/wide_text.h"

namespace {
constexpr const wchar_t* kSection = L"TARVOLY";
}  // namespace

IniSettingsStore::IniSettingsStore(std::string fileName)
    : fileName_(std::move(fileName)), wideFileName_(platform::toWide(fileName_)) {}

uint32_t IniSettingsStore::readNumber(const char* key, int32_t defaultValue) {
    return GetPrivateProfileIntW(kSection, platform::toWide(key).c_str(), defaultValue,
                                 wideFileName_.c_str());
}

bool IniSettingsStore::clear() {
    static const wchar_t kNoKeys[2] = {0, 0};
    return WritePrivateProfileSectionW(kSection, kNoKeys, wideFileName_.c_str()) != 0;
}

bool IniSettingsStore::write(const char* key, const std::string& value) {
    return WritePrivateProfileStringW(kSection, platform::toWide(key).c_str(),
                                      platform::toWide(value).c_str(),
                                      wideFileName_.c_str()) != 0;
}
