// SPDX-License-Identifier: MIT
#include "playlist/list_reader.h"

#include <algorithm>

#include "platform/text_encoding.h"

// Turns file bytes into UTF-8 lines in layers: nextByte refills the buffer, nextUnit pairs bytes
// for UTF-16, and nextLine gathers units that decode then converts. The byte-order mark is taken
// here, so the encoding is settled before the first line. The file and budget are held by
// reference and must outlive the reader.
ListReader::ListReader(platform::InputFile& file, bool utf8Only, uint64_t& budget)
    : file_(file), budget_(budget), utf8Only_(utf8Only) {
    takeByteOrderMark();
}

int ListReader::nextByte() {
    if (next_ == fill_ && !ended_) {
        // Never asks for more than the budget has left, so the subtraction below cannot go under
        // zero.
        uint32_t want = uint32_t(std::min<uint64_t>(sizeof buffer_, budget_));
        fill_ = want > 0 ? file_.read(buffer_, want) : 0;
        next_ = 0;
        if (fill_ <= 0) {
            fill_ = 0;
            ended_ = true;
        }
        budget_ -= uint64_t(fill_);
    }
    return next_ < fill_ ? buffer_[next_++] : -1;
}

void ListReader::takeByteOrderMark() {
    struct Mark {
        const char* bytes;
        long length;
        Encoding encoding;
    };
    static constexpr Mark kMarks[] = {{"\xEF\xBB\xBF", 3, Encoding::kBytes},
                                      {"\xFF\xFE", 2, Encoding::kUtf16Le},
                                      {"\xFE\xFF", 2, Encoding::kUtf16Be}};
    if (nextByte() < 0) return;
    --next_;  // only looked
    for (const Mark& mark : kMarks) {
        if (fill_ >= mark.length && std::equal(mark.bytes, mark.bytes + mark.length, buffer_,
                                               [](char a, uint8_t b) { return uint8_t(a) == b; })) {
            encoding_ = mark.encoding;
            next_ = mark.length;
            return;
        }
    }
    encoding_ = unmarkedEncoding();
}

// Text of 8 bits holds no NUL bytes; UTF-16 without a mark, as some programs write it,
// shows itself by them: of the first units, most have a zero high byte, none a zero
// low byte.
ListReader::Encoding ListReader::unmarkedEncoding() const {
    long units = std::min<long>(fill_ / 2, kSniffUnits);
    if (units < 2) return Encoding::kBytes;
    long zeroLow[2] = {0, 0};  // units whose even, odd byte is zero
    for (long i = 0; i < units; ++i) {
        zeroLow[0] += buffer_[2 * i] == 0;
        zeroLow[1] += buffer_[2 * i + 1] == 0;
    }
    auto most = [units](long count) { return count * 4 >= units * 3; };
    if (zeroLow[0] == 0 && most(zeroLow[1])) return Encoding::kUtf16Le;
    if (zeroLow[1] == 0 && most(zeroLow[0])) return Encoding::kUtf16Be;
    return Encoding::kBytes;
}

long ListReader::nextUnit() {
    int first = nextByte();
    if (first < 0 || encoding_ == Encoding::kBytes) return first;
    int second = nextByte();
    if (second < 0) return -1;  // half a unit at the end
    return encoding_ == Encoding::kUtf16Le ? first | (second << 8) : (first << 8) | second;
}

bool ListReader::nextLine(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    long unit = nextUnit();
    if (unit < 0) return false;
    std::u16string units;
    bool cut = false;  // a NUL ends the text; the rest of the line is skipped
    // Compares whole units, so a 0x0A byte inside a UTF-16 character does not end the line.
    for (; unit >= 0 && unit != '\n'; unit = nextUnit()) {
        if (unit == 0) cut = true;
        if (cut) continue;
        // Stops storing at 1024 units but reads on, so the next call starts at a fresh line.
        if (units.size() == kMaxLineUnits)
            tooLong = true;
        else
            units += char16_t(unit);
    }
    // Without the cut test, a CR that stood before a NUL would be dropped too.
    if (unit == '\n' && !cut && !tooLong && !units.empty() && units.back() == '\r')
        units.pop_back();
    line = decode(units);
    if (platform::utf16Length(line) > kMaxLine) tooLong = true;
    return true;
}

std::string ListReader::decode(const std::u16string& units) const {
    if (encoding_ != Encoding::kBytes) return platform::utf16ToUtf8(units);
    // Each unit holds one byte here, so narrowing restores the original bytes. Validity is judged
    // line by line.
    std::string bytes(units.begin(), units.end());
    if (platform::isValidUtf8(bytes)) return bytes;
    return utf8Only_ ? platform::validUtf8(bytes) : platform::ansiToUtf8(bytes);
}
