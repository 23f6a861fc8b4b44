// SPDX-License-Identifier: MIT
// Reading play list files into a list, and the boxes reading shows.
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/input_file.h"
#include "platform/message_box.h"
#include "platform/text_compare.h"
#include "platform/text_encoding.h"
#include "playlist/decimal_text.h"
#include "playlist/list_file_name.h"
#include "playlist/list_line.h"
#include "playlist/list_paths.h"
#include "playlist/list_reader.h"
#include "playlist/playlist.h"
#include "playlist/playlist_messages.h"

namespace {

namespace text = playlist_messages;

// Reads list files line by line into a list and shows the boxes for what goes wrong. load passes
// each line to readLine, which applies a directive to the entry stored last, appends a path, or
// hands a list file to loadNested, which calls the virtual load again one level deeper. The depth,
// the limits and the flags for boxes already shown are members shared by that whole recursion, so
// they may be reset only when a top-level read begins.
constexpr unsigned kWarningBox = platform::kBoxOk | platform::kBoxIconWarning;

// The cast matters for bytes of 0x80 and above: isdigit is undefined for negative values other
// than EOF.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

size_t skipDigits(const std::string& s, size_t at) {
    while (at < s.size() && isDigit(s[at])) ++at;
    return at;
}

// The length of the decimal number at the start of s (sign, digits, point, fraction,
// exponent); 0 when s does not start with one. No "inf", "nan" or hexadecimal forms.
size_t numberLength(const std::string& s) {
    // "-1.5e3x" gives 6, leaving out the x. Digits on either side of the point are enough, so ".5"
    // and "5." count, while "." alone gives 0.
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
        // An exponent without digits is left out of the number: "1e+" has length 1 and reads as 1.
        if (end > exponent && isDigit(s[end - 1])) at = end;
    }
    return at;
}

// The label of an "#EXTINF:seconds,label" line (its text after "#E"): what follows
// the first comma, if anything does.
std::string extinfLabel(const std::string& text) {
    if (!platform::equalsIgnoringCase(text.substr(0, 6).c_str(), "xtinf:")) return "";
    size_t comma = text.find(',');
    size_t start = comma == std::string::npos ? comma : text.find_first_not_of(" \t", comma + 1);
    return start == std::string::npos ? "" : text.substr(start);
}

// The value of a #f line: 0 for text, none when it does not fit a float.
std::optional<float> factorValue(const std::string& value) {
    size_t length = numberLength(value);
    if (length == 0) return 0.0f;
    // Text after the number is ignored, so "1.5x" gives 1.5. A value such as 1e39 lies beyond the
    // float range of about 3.4e38 and gives none, which keeps the entry's old factor.
    float factor = float(decimal_text::parse(std::string_view(value).substr(0, length)));
    if (!std::isfinite(factor)) return std::nullopt;
    return factor;
}

}  // namespace

int Playlist::load(const char* fileName, bool append, bool expandNested) {
    if (nestingDepth_ == 0) beginTopLevelRead();
    std::unique_ptr<platform::InputFile> file = openListFile(fileName);
    if (!append) clear(false);
    std::string baseFolder = list_paths::baseFolderOf(fileName);
    int added = 0;
    nextLabel_.clear();
    if (file) {
        ListReader reader(*file, isUtf8ListFileName(fileName), bytesLeft_);
        std::string line;
        bool tooLong = false;
        while (count() < kAppendLimit && reader.nextLine(line, tooLong)) {
            int got = readLine(line, tooLong, baseFolder, expandNested);
            if (got < 0) return added;  // refused by the nesting limit: the box said it all
            added += got;
        }
    }
    if (added == 0) showUnableToOpen(fileName);
    return added;
}

// A line too long for a name is refused whole, never cut into another file's name.
int Playlist::readLine(const std::string& line, bool tooLong, const std::string& baseFolder,
                       bool expandNested) {
    ListLine parsed = ListLine::parse(line);
    if (parsed.kind == ListLine::kDirective && !tooLong)
        applyDirective(parsed.letter, parsed.text, baseFolder);
    if (parsed.kind != ListLine::kEntry) return 0;
    std::string label = std::move(nextLabel_);
    nextLabel_.clear();
    std::string path = list_paths::expandBaseDir(parsed.text, baseFolder);
    if (!tooLong) path = list_paths::resolveInFolder(path, baseFolder);
    if (tooLong || platform::utf16Length(path) > list_paths::kMaxPath) {
        if (warnInvalid_) warnInvalidEntry(path);
        return 0;
    }
    if (!acceptedByCheck(path)) return 0;
    if (expandNested && isListFileName(path.c_str())) return loadNested(path);
    if (!appendFile(path)) return 0;
    entries_.back()->setDisplayName(label);
    return 1;
}

void Playlist::applyDirective(char letter, const std::string& value,
                              const std::string& baseFolder) {
    if (letter == 'n') {
        if (nestingDepth_ == 0 && count() == 0 && !listName_) listName_ = value;
        return;
    }
    // An #EXTINF line names the entry that follows it, an #a line the one before.
    if (letter == 'e') {
        nextLabel_ = extinfLabel(value);
        return;
    }
    if (count() == 0) return;
    PlaylistEntry& last = *entries_.back();
    std::string path = list_paths::expandBaseDir(value, baseFolder);
    bool pathFits = platform::utf16Length(path) <= list_paths::kMaxPath;
    switch (letter) {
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
    default:  // comments and #EXTM3U
        break;
    }
}

void Playlist::beginTopLevelRead() {
    recursionShown_ = false;
    unableShown_ = false;
    nestedReads_ = 0;
    bytesLeft_ = kMaxReadBytes;
}

// A full queue reads no more lists, quietly.
int Playlist::loadNested(const std::string& path) {
    if (count() >= kAppendLimit) return 0;
    // The depth falls again on return, the number of reads does not. Lists at depths 1 to 8 are
    // read and a ninth level is refused; the second limit bounds lists that name many others at
    // each level.
    if (nestingDepth_ >= kMaxNesting || nestedReads_ >= kMaxNestedReads) {
        showRecursionError();
        return -1;
    }
    // Raised before the call, so that load does not see depth 0 and start the limits afresh.
    ++nestingDepth_;
    ++nestedReads_;
    // Both arguments must be true: append keeps the entries read so far, and PlayQueue::load reads
    // nothing without expandNested.
    int added = load(path.c_str(), true, true);
    --nestingDepth_;
    return added;
}

std::unique_ptr<platform::InputFile> Playlist::openListFile(const char* name) {
    return platform::openInputFile(name);
}

bool Playlist::acceptedByCheck(const std::string& path) {
    // With the check off, the path is accepted without being examined.
    if (!checkEntries_ || list_paths::isPlayableEntry(path)) return true;
    if (warnInvalid_) warnInvalidEntry(path);
    return false;
}

void Playlist::warnInvalidEntry(const std::string& path) {
    std::string message = text::kInvalidFile + ('"' + path + '"') + text::kInvalidFileEnd;
    int answer = showBox(message, text::kInvalidFileCaption,
                         platform::kBoxYesNo | platform::kBoxIconWarning);
    if (answer == platform::kAnswerNo) warnInvalid_ = false;
}

void Playlist::showRecursionError() {
    if (recursionShown_) return;
    recursionShown_ = true;
    showBox(text::kRecursion, text::kRecursionCaption, kWarningBox);
}

// Once per open: a list that names many lists that cannot be read is one failure.
void Playlist::showUnableToOpen(const char* fileName) {
    if (unableShown_) return;
    unableShown_ = true;
    std::string message = text::kUnableToOpen + ('"' + std::string(fileName) + "\".");
    showBox(message, text::kUnableToOpenCaption, kWarningBox);
}

int Playlist::showBox(const std::string& text, const char* caption, unsigned flags) {
    if (!keptBoxes_) return platform::showMessageBox(ownerWindow_, text.c_str(), caption, flags);
    keptBoxes_->push_back({ownerWindow_, text, caption, flags});
    return (flags & platform::kBoxYesNo) ? int(platform::kAnswerYes) : int(platform::kAnswerOk);
}
