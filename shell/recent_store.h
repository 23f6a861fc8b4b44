// SPDX-License-Identifier: MIT
#pragma once

// Where one recent list keeps its values "File 0" .. "File n" (a registry key on
// Windows, a fake in the tests).
class RecentStore {
public:
    virtual ~RecentStore() = default;
    // True when the key did not exist and has just been made.
    virtual bool created() const = 0;
    // Reads value "File index" into buffer (at most size bytes, whatever its type);
    // returns the bytes read, or -1 when it is missing or larger than size.
    virtual long read(int index, char* buffer, long size) = 0;
    virtual void write(int index, const char* text) = 0;
};
