// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "platform/input_file.h"

// Splits a play list file into lines: LF or CR LF ends a line, the last line needs no
// end, and a line longer than kMaxLine characters comes in pieces of that length.
class ListReader {
public:
    static constexpr size_t kMaxLine = 255;

    explicit ListReader(platform::InputFile& file) : file_(file) {}

    // The next line without its end, cut at a NUL as a C string would be; false at the
    // end of the file or when a read fails.
    bool nextLine(std::string& line);

private:
    // The next byte, or -1 at the end.
    int peek();

    platform::InputFile& file_;
    uint8_t buffer_[4096];
    long fill_ = 0;
    long next_ = 0;
    bool ended_ = false;
};
