// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

// A file opened for writing. The WAV writer writes only through this, so tests can
// hand it a file that fails.
class OutputFile {
public:
    virtual ~OutputFile() = default;

    // Writes all count bytes; false if any could not be written.
    virtual bool write(const void* bytes, uint32_t count) = 0;
    virtual bool seekTo(uint32_t offset) = 0;
    // False when the file could not be closed cleanly; later calls do nothing.
    virtual bool close() = 0;
};

// Creates (or empties) a file of the file system for writing, handle not inherited;
// null when it cannot be opened.
std::unique_ptr<OutputFile> createOutputFile(const char* name);
// Standard output through a handle of its own (closing it leaves standard output
// open); it can be rewound only when it is a file. Null when there is none.
std::unique_ptr<OutputFile> openStandardOutput();

// One unbuffered write to an open descriptor (1 is standard output): the number of
// bytes written, possibly fewer than count, or -1 with errno set.
long writeDescriptor(int descriptor, const void* bytes, uint32_t count);

}  // namespace platform
