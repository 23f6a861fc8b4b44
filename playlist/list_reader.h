// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "platform/input_file.h"

// Splits a play list file into lines of UTF-8 text: LF or CR LF ends a line, the last
// line needs no end, and a NUL ends the line's text. A byte-order mark chooses UTF-8,
// UTF-16 LE or UTF-16 BE; without one, UTF-16 whose bytes show it plainly is still
// read as such, and a line that is not valid UTF-8 was written in the system's ANSI
// code page, unless the list is UTF-8 by its name. Every byte read is
// taken from a budget shared by the reads of one open, which ends them all when spent.
class ListReader {
public:
    // Longest line, in UTF-16 units as Windows counts a name: its longest path. The
    // line's buffer grows to it.
    static constexpr size_t kMaxLine = 32767;

    ListReader(platform::InputFile& file, bool utf8Only, uint64_t& budget);

    // The next line without its end; false at the end of the file, when a read fails or
    // when the budget is spent. A line longer than kMaxLine is read whole and reported
    // by tooLong, line then holding its start.
    bool nextLine(std::string& line, bool& tooLong);

private:
    enum class Encoding { kBytes, kUtf16Le, kUtf16Be };
    // More units than this before the line's end: too long in every encoding.
    static constexpr size_t kMaxLineUnits = 4 * kMaxLine + 4;
    // Units looked at for the encoding of a list without a byte-order mark.
    static constexpr long kSniffUnits = 64;

    // The next byte, or -1 at the end.
    int nextByte();
    // The next byte or UTF-16 unit, or -1 at the end.
    long nextUnit();
    void takeByteOrderMark();
    Encoding unmarkedEncoding() const;
    std::string decode(const std::u16string& units) const;

    platform::InputFile& file_;
    uint64_t& budget_;
    bool utf8Only_;
    Encoding encoding_ = Encoding::kBytes;
    uint8_t buffer_[4096];
    long fill_ = 0;
    long next_ = 0;
    bool ended_ = false;
};
