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
    // Offsets and sizes are 64-bit: files of any size play to their end.
    virtual bool seekTo(uint64_t offset) = 0;
    virtual uint64_t position() const = 0;
    virtual uint64_t size() const = 0;
    // False for a pipe: it reads on only, and its size is known at its end.
    virtual bool seekable() const { return true; }

    // Moves by distance from the current position; false before the start.
    bool seekBy(int64_t distance) {
        uint64_t from = position();
        if (distance < 0 && uint64_t(-(distance + 1)) >= from) return false;
        return seekTo(from + uint64_t(distance));
    }
};

// Opens a file of the file system for reading (shared for reading, handle not
// inherited); null when it cannot be opened.
std::unique_ptr<InputFile> openInputFile(const char* name);
// The process's standard input, seekable when it is a file; null when there is none.
std::unique_ptr<InputFile> openStandardInput();

}  // namespace platform
