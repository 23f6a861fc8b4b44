// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

// A file opened for reading. The decoder reads only through this, so tests and the
// fuzz target can hand it bytes from memory instead.
class InputFile {
public:
    virtual ~InputFile() = default;

    // Reads up to count bytes; returns the number read (0 at the end), or -1 on failure.
    virtual long read(void* buffer, uint32_t count) = 0;
    virtual bool seekTo(uint32_t offset) = 0;
    virtual uint32_t position() const = 0;
    virtual uint32_t size() const = 0;

    // Moves by distance from the current position; false before the start or beyond
    // what an offset can hold.
    bool seekBy(int32_t distance) {
        int64_t target = int64_t(position()) + distance;
        if (target < 0 || target > int64_t(UINT32_MAX)) return false;
        return seekTo(uint32_t(target));
    }
};

// Opens a file of the file system for reading (shared for reading, handle not
// inherited); null when it cannot be opened.
std::unique_ptr<InputFile> openInputFile(const char* name);

}  // namespace platform
