// SPDX-License-Identifier: MIT
#include "shell/win32/ini_settings_store.h"

#include <windows.h>

#include <utility>

#include "platform/win32/wide_text.h"

namespace {
// The longest name Windows takes, its terminator and one more: a value that fills the
// buffer has been cut, and reads as missing.
constexpr DWORD kTextUnits = 32767 + 2;
}  // namespace

// Members are initialised in their declared order: wideFileName_ converts the member fileName_, as
// the parameter has been moved from by then, so fileName_ must stay declared first.
IniSettingsStore::IniSettingsStore(std::string fileName, const char* section)
    : fileName_(std::move(fileName)),
      wideFileName_(platform::toWide(fileName_)),
      section_(platform::toWide(section)) {}

uint32_t IniSettingsStore::readNumber(const char* key, int32_t defaultValue) {
    return GetPrivateProfileIntW(section_.c_str(), platform::toWide(key).c_str(), defaultValue,
                                 wideFileName_.c_str());
}

std::string IniSettingsStore::readText(const char* key) {
    std::wstring text(kTextUnits, L'\0');
    DWORD units = GetPrivateProfileStringW(section_.c_str(), platform::toWide(key).c_str(), L"",
                                           text.data(), kTextUnits, wideFileName_.c_str());
    // The count leaves out the terminator: a cut value returns 32768, one less than the buffer,
    // and gives an empty text, while 32767 units still pass.
    if (units + 1 >= kTextUnits) return {};
    text.resize(units);
    return platform::toUtf8(text);
}

bool IniSettingsStore::clear() {
    // The section's new content is a list of strings ended by an empty one; two zeros make an
    // empty list, which leaves no keys.
    static const wchar_t kNoKeys[2] = {0, 0};
    return WritePrivateProfileSectionW(section_.c_str(), kNoKeys, wideFileName_.c_str()) != 0;
}

// An empty value still writes its key, since only a null pointer would delete it.
bool IniSettingsStore::write(const char* key, const std::string& value) {
    return WritePrivateProfileStringW(section_.c_str(), platform::toWide(key).c_str(),
                                      platform::toWide(value).c_str(),
                                      wideFileName_.c_str()) != 0;
}
