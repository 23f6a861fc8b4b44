// SPDX-License-Identifier: MIT
#include "shell/registry_recent_store.h"

#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// Ties one recent list to a registry key of the current user, held open for the object's life. The
// constructor goes down from Software a key at a time, making those that are missing. When a step
// fails key_ ends up null: reads then return -1 and writes do nothing.
constexpr REGSAM kAccess = KEY_READ | KEY_WRITE;

std::string valueName(int index) { return "File " + std::to_string(index); }

// Opens or makes subkey name of parent and closes parent; null on failure.
HKEY descend(HKEY parent, const char* name, bool& created) {
    HKEY child = nullptr;
    DWORD disposition = 0;
    if (parent && RegCreateKeyExA(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess,
                                  nullptr, &child, &disposition) != ERROR_SUCCESS)
        child = nullptr;
    if (parent) RegCloseKey(parent);
    created = child && disposition == REG_CREATED_NEW_KEY;
    return child;
}

}  // namespace

RegistryRecentStore::RegistryRecentStore(RecentList::Kind kind) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, kAccess, &key) != ERROR_SUCCESS)
        key = nullptr;
    // descend passes a null key through, so the loop needs no check. Each call overwrites
    // created_, which in the end tells of the last key alone.
    for (const char* name : {"Drevanth", "Sorvik"}) key = descend(key, name, created_);
    key_ = descend(key, kind == RecentList::kLists ? "Recent Lists" : "Recent Files", created_);
}

RegistryRecentStore::~RegistryRecentStore() {
    if (key_) RegCloseKey(key_);
}

long RegistryRecentStore::read(int index, char* buffer, long size) {
    // Goes in as the buffer's size and comes back as the value's.
    DWORD bytes = static_cast<DWORD>(size);
    if (!key_ || RegQueryValueExA(key_, valueName(index).c_str(), nullptr, nullptr,
                                  reinterpret_cast<BYTE*>(buffer), &bytes) != ERROR_SUCCESS)
        return -1;
    return static_cast<long>(bytes);
}

void RegistryRecentStore::write(int index, const char* text) {
    if (!key_) return;
    // The size of a REG_SZ value counts its terminator: an empty text is stored as one byte.
    RegSetValueExA(key_, valueName(index).c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(std::strlen(text) + 1));
}
