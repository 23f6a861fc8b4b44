// SPDX-License-Identifier: MIT
// Reading play list files into a list, and the boxes reading shows.
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/input_file.h"
#include "platform/message_box.h"
#include "playlist/decimal_text.h"
#include "playlist/list_file_name.h"
#include "playlist/list_paths.h"
#include "playlist/list_reader.h"
#include "playlist/playlist.h"
#include "playlist/playlist_messages.h"

namespace {

namespace text = playlist_messages;

constexpr unsigned kWarningBox = platform::kBoxOk | platform::kBoxIconWarning;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isBlankLine(const std::string& line) {
    for (char c : line) {
        if (!isBlank(c)) return false;
    }
    return true;
}

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

size_t skipDigits(const std::string& s, size_t at) {
    while (at < s.size() && isDigit(s[at])) ++at;
    return at;
}

// The length of the decimal number at the start of s (sign, digits, point, fraction,
// exponent); 0 when s does not start with one. No "inf", "nan" or hexadecimal forms.
size_t numberLength(const std::string& s) {
    size_t at = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
    size_t digitsStart = at;
    at = skipDigits(s, at);
    size_t digits = at - digitsStart;
    if (at < s.size() && s[at] == '.') {
        size_t fractionStart = ++at;
        at = skipDigits(s, at);
        digits += at - fractionStart;
    }
    if (digits == 0) return 0;
    if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
        size_t exponent = at + 1;
        if (exponent < s.size() && (s[exponent] == '+' || s[exponent] == '-')) ++exponent;
        size_t end = skipDigits(s, exponent);
        if (end > exponent && isDigit(s[end - 1])) at = end;
    }
    return at;
}

// The value of a #f line: 0 for text, none when it does not fit a float.
std::optional<float> factorValue(const std::string& value) {
    size_t length = numberLength(value);
    if (length == 0) return 0.0f;
    float factor = float(decimal_text::parse(std::string_view(value).substr(0, length)));
    if (!std::isfinite(factor)) return std::nullopt;
    return factor;
}

}  // namespace

int Playlist::load(const char* fileName, bool append, bool expandNested) {
    if (nestingDepth_ == 0) beginTopLevelRead();
    std::unique_ptr<platform::InputFile> file = platform::openInputFile(fileName);
    if (!append) clear(false);
    std::string baseFolder = list_paths::baseFolderOf(fileName);
    int added = 0;
    if (file) {
        ListReader reader(*file);
        std::string line;
        while (count_ < kAppendLimit && reader.nextLine(line)) {
            if (isBlankLine(line)) continue;
            if (line[0] == '#') {
                applyDirective(line, baseFolder);
                continue;
            }
            if (line.size() == 1) continue;
            std::string path = list_paths::expandBaseDir(line, baseFolder);
            // Too long for a name: rejected, never cut into another file's name.
            if (path.size() > list_paths::kMaxPath || !acceptedByCheck(path)) continue;
            if (expandNested && isListFileName(path.c_str())) {
                int nested = loadNested(path);
                if (nested < 0) return added;  // the recursion box said it all
                added += nested;
            } else if (appendFile(path)) {
                ++added;
            }
        }
    }
    if (added == 0) showUnableToOpen(fileName);
    return added;
}

void Playlist::applyDirective(const std::string& line, const std::string& baseFolder) {
    if (line.size() < 2) return;
    size_t start = 2;
    while (start < line.size() && isBlank(line[start])) ++start;
    std::string value = line.substr(start);
    char directive = char(std::tolower(static_cast<unsigned char>(line[1])));
    if (directive == 'n') {
        if (nestingDepth_ == 0 && count_ == 0 && !listName_) listName_ = value;
        return;
    }
    if (count_ == 0) return;
    PlaylistEntry& last = *entries_[count_ - 1];
    std::string path = list_paths::expandBaseDir(value, baseFolder);
    bool pathFits = path.size() <= list_paths::kMaxPath;
    switch (directive) {
    case 'a':
        last.setDisplayName(value);
        break;
    case 'l':
        if (pathFits) last.setPathL(path);
        break;
    case 'i':
        if (pathFits) last.setPathI(path);
        break;
    case 'f':
        if (std::optional<float> factor = factorValue(value)) last.setFactor(*factor);
        break;
    default:  // comments, #EXTM3U and #EXTINF lines
        break;
    }
}

void Playlist::beginTopLevelRead() {
    recursionShown_ = false;
    nestedReads_ = 0;
}

int Playlist::loadNested(const std::string& path) {
    if (nestingDepth_ >= kMaxNesting || nestedReads_ >= kMaxNestedReads) {
        showRecursionError();
        return -1;
    }
    ++nestingDepth_;
    ++nestedReads_;
    int added = load(path.c_str(), true, true);
    --nestingDepth_;
    return added;
}

bool Playlist::acceptedByCheck(const std::string& path) {
    if (!checkEntries_ || list_paths::isPlayableEntry(path)) return true;
    if (warnInvalid_) warnInvalidEntry(path);
    return false;
}

void Playlist::warnInvalidEntry(const std::string& path) {
    std::string message = text::kInvalidFile + ('"' + path + '"') + text::kInvalidFileEnd;
    int answer = platform::showMessageBox(ownerWindow_, message.c_str(), text::kInvalidFileCaption,
                                          platform::kBoxYesNo | platform::kBoxIconWarning);
    if (answer == platform::kAnswerNo) warnInvalid_ = false;
}

void Playlist::showRecursionError() {
    if (recursionShown_) return;
    recursionShown_ = true;
    platform::showMessageBox(ownerWindow_, text::kRecursion, text::kRecursionCaption, kWarningBox);
}

void Playlist::showUnableToOpen(const char* fileName) {
    std::string message = text::kUnableToOpen + ('"' + std::string(fileName) + "\".");
    platform::showMessageBox(ownerWindow_, message.c_str(), text::kUnableToOpenCaption,
                             kWarningBox);
}
