// SPDX-License-Identifier: MIT
#include "shell/win32/registry_recent_store.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/win32/wide_text.h"

namespace {

constexpr REGSAM kAccess = KEY_READ | KEY_WRITE;

// Not std::to_wstring: it formats through the C library's wide printf.
std::wstring valueName(int index) { return platform::toWide("File " + std::to_string(index)); }

// Opens or makes subkey name of parent and closes parent; null on failure.
HKEY descend(HKEY parent, const wchar_t* name, bool& created) {
    HKEY child = nullptr;
    DWORD disposition = 0;
    if (parent && RegCreateKeyExW(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess,
                                  nullptr, &child, &disposition) != ERROR_SUCCESS)
        child = nullptr;
    if (parent) RegCloseKey(parent);
    created = child && disposition == REG_CREATED_NEW_KEY;
    return child;
}

}  // namespace

RegistryRecentStore::RegistryRecentStore(RecentList::Kind kind) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, kAccess, &key) != ERROR_SUCCESS)
        key = nullptr;
    for (const wchar_t* name : {L"Drevanth", L"Sorvik"}) key = descend(key, name, created_);
    key_ = descend(key, kind == RecentList::kLists ? L"Recent Lists" : L"Recent Files",
                   created_);
}

RegistryRecentStore::~RegistryRecentStore() {
    if (key_) RegCloseKey(key_);
}

long RegistryRecentStore::read(int index, char* buffer, long size) {
    if (!key_ || size <= 0) return -1;
    // Room for as many UTF-16 units as the entry has bytes: no longer value fits anyway.
    std::wstring value(size_t(size) + 1, L'\0');
    DWORD bytes = static_cast<DWORD>(size * sizeof(wchar_t));
    DWORD type = 0;
    if (RegQueryValueExW(key_, valueName(index).c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(value.data()), &bytes) != ERROR_SUCCESS)
        return -1;
    value.resize(bytes / sizeof(wchar_t));
    if (type == REG_SZ || type == REG_EXPAND_SZ) value = value.c_str();  // up to its NUL
    std::string text = platform::toUtf8(value);
    if (long(text.size()) >= size) return -1;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return long(text.size() + 1);
}

void RegistryRecentStore::write(int index, const char* text) {
    if (!key_) return;
    std::wstring value = platform::toWide(text);
    RegSetValueExW(key_, valueName(index).c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}
