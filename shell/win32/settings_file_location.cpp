// SPDX-License-Identifier: MIT
#include "shell/win32/settings_file_location.h"

#include <windows.h>

#include <shlobj.h>

#include "platform/win32/wide_text.h"
#include "shell/settings_location.h"

namespace {

using platform::toUtf8;
using platform::toWide;

class SystemFiles : public SettingsLocation::Files {
public:
    bool exists(const std::string& name) override {
        return GetFileAttributesW(toWide(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    bool makeFolder(const std::string& name) override {
        return CreateDirectoryW(toWide(name).c_str(), nullptr) ||
               GetLastError() == ERROR_ALREADY_EXISTS;
    }
    bool copy(const std::string& from, const std::string& to) override {
        return CopyFileW(toWide(from).c_str(), toWide(to).c_str(), TRUE) != 0;
    }
};

// Long enough for any folder these calls return; a longer one reads as unknown.
constexpr DWORD kFolderChars = 32768;

std::string programFolder() {
    std::wstring path(kFolderChars, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, path.data(), kFolderChars);
    if (length == 0 || length >= kFolderChars) return {};
    path.resize(length);
    size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::string() : toUtf8(path.substr(0, separator));
}

std::string userDataFolder() {
    wchar_t path[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
        return {};
    return toUtf8(path);
}

std::string windowsFolder() {
    wchar_t path[MAX_PATH] = {};
    UINT length = GetWindowsDirectoryW(path, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? std::string() : toUtf8(path);
}

}  // namespace

std::string LocateSettingsFile() {
    SystemFiles files;
    return SettingsLocation::settingsFile({programFolder(), userDataFolder(), windowsFolder()},
                                          files);
}
