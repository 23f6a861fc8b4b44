// SPDX-License-Identifier: MIT
#include "shell/win32/registry_association_store.h"

#include <windows.h>

#include <shlobj.h>

#include "platform/win32/wide_text.h"

namespace {

using platform::toWide;

// Opens an existing key of this user; null when there is none.
HKEY openKey(const std::string& key, REGSAM access) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, toWide(key).c_str(), 0, access, &opened) != ERROR_SUCCESS)
        return nullptr;
    return opened;
}

}  // namespace

// Explorer and Default apps read the associations again.
RegistryAssociationStore::~RegistryAssociationStore() {
    if (changed_) SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

bool RegistryAssociationStore::setValue(const std::string& key, const std::string& name,
                                        const std::string& text) {
    HKEY opened = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, toWide(key).c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &opened,
                        nullptr) != ERROR_SUCCESS)
        return false;
    std::wstring data = toWide(text);
    bool written = RegSetValueExW(opened, name.empty() ? nullptr : toWide(name).c_str(), 0, REG_SZ,
                                  reinterpret_cast<const BYTE*>(data.c_str()),
                                  DWORD((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    RegCloseKey(opened);
    changed_ = true;
    return written;
}

bool RegistryAssociationStore::hasKey(const std::string& key) {
    HKEY opened = openKey(key, KEY_QUERY_VALUE);
    if (opened) RegCloseKey(opened);
    return opened != nullptr;
}

// RegDeleteTreeW empties the key; the key itself goes as an empty one.
void RegistryAssociationStore::removeTree(const std::string& key) {
    if (RegDeleteTreeW(HKEY_CURRENT_USER, toWide(key).c_str()) == ERROR_SUCCESS) changed_ = true;
    removeIfEmpty(key);
}

void RegistryAssociationStore::removeValue(const std::string& key, const std::string& name) {
    HKEY opened = openKey(key, KEY_SET_VALUE);
    if (!opened) return;
    if (RegDeleteValueW(opened, toWide(name).c_str()) == ERROR_SUCCESS) changed_ = true;
    RegCloseKey(opened);
}

void RegistryAssociationStore::removeIfEmpty(const std::string& key) {
    HKEY opened = openKey(key, KEY_QUERY_VALUE);
    if (!opened) return;
    DWORD keys = 1, values = 1;
    bool empty = RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, &keys, nullptr, nullptr,
                                  &values, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                 keys == 0 && values == 0;
    RegCloseKey(opened);
    if (empty && RegDeleteKeyW(HKEY_CURRENT_USER, toWide(key).c_str()) == ERROR_SUCCESS)
        changed_ = true;
}
