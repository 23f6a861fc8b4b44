// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Tarvoly offered in Explorer's "Open with" and in Default apps for its file types, for
// this user only and only when asked (Setup, or /register from an installer). It never
// makes itself the default of a type: Windows leaves that choice to the user. What
// registering writes, unregistering removes, and nothing else.
namespace file_association {

// The per-user registry (HKEY_CURRENT_USER) as registration needs it: the Windows
// registry in the program, a fake in the tests. Keys are paths below the root.
class Store {
public:
    virtual ~Store() = default;
    // Makes the key where missing; an empty name is the key's default value.
    virtual bool setValue(const std::string& key, const std::string& name,
                          const std::string& text) = 0;
    virtual bool hasKey(const std::string& key) = 0;
    // The key with everything below it.
    virtual void removeTree(const std::string& key) = 0;
    virtual void removeValue(const std::string& key, const std::string& name) = 0;
    // The key, when nothing is left in it (no value, no key below).
    virtual void removeIfEmpty(const std::string& key) = 0;
};

// program: the full name of Tarvoly.exe. False when a value could not be written.
bool registerProgram(Store& store, const std::string& program);
void unregisterProgram(Store& store);
bool isRegistered(Store& store);

}  // namespace file_association
