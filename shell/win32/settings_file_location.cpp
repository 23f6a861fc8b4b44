// SPDX-License-Identifier: MIT
#include "shell/win32/settings_file_location.h"

#include <windows.h>

#include <shlobj.h>

#include "platform/win32/wide_text.h"
#include "shell/settings_location.h"
#include "shell/win32/program_file.h"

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
    bool writable(const std::string& name) override {
        HANDLE file = CreateFileW(toWide(name).c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        CloseHandle(file);
        return true;
    }
    bool copy(const std::string& from, const std::string& to) override {
        std::wstring copied = toWide(to);
        if (!CopyFileW(toWide(from).c_str(), copied.c_str(), TRUE)) return false;
        DWORD attributes = GetFileAttributesW(copied.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            SetFileAttributesW(copied.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
        return true;
    }
};

std::string programFolder() {
    std::string program = ProgramFile();
    size_t separator = program.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : program.substr(0, separator);
}

// FOLDERID_RoamingAppData, spelled here rather than linked from a library of GUIDs.
constexpr GUID kRoamingAppData = {0x3EB685DB, 0x65F9, 0x4CF6,
                                  {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};

// Of any length; the memory is the caller's to free, also when the call fails.
std::string userDataFolder() {
    wchar_t* path = nullptr;
    std::string folder;
    if (SHGetKnownFolderPath(kRoamingAppData, 0, nullptr, &path) == S_OK) folder = toUtf8(path);
    CoTaskMemFree(path);
    return folder;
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
