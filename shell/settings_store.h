// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// A section of the settings file (an INI section on Windows, a fake in the tests).
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The key's value as a decimal number (its 32 bits), or defaultValue when missing.
    virtual uint32_t readNumber(const char* key, int32_t defaultValue) = 0;
    // The key's text, empty when missing.
    virtual std::string readText(const char* key) = 0;
    // Removes every key of the section, also keys this program does not know. Each
    // change is false when it could not be written.
    virtual bool clear() = 0;
    virtual bool write(const char* key, const std::string& value) = 0;
    // The file the section is in, for a box that says it could not be written.
    virtual std::string fileName() const { return {}; }
};
