// SPDX-License-Identifier: MIT
#include "playlist/list_writer.h"

#include "platform/text_encoding.h"
#include "playlist/decimal_text.h"
#include "playlist/list_paths.h"
#include "playlist/list_reader.h"

namespace {
// A file that starts with these bytes has them taken as its byte-order mark.
constexpr const char* kUtf8Mark = "\xEF\xBB\xBF";
}  // namespace

ListWriter::ListWriter(const std::string& listFileName, bool relative)
    : folder_(list_paths::baseFolderOf(listFileName)), relative_(relative) {}

bool ListWriter::addListName(const std::string& name) {
    std::string lines;
    if (!addDirective(lines, "#n", name)) return false;
    append(lines);
    return true;
}

bool ListWriter::addEntry(const PlaylistEntry& entry) {
    std::string lines;
    std::string path = pathLine(nullptr, entry.path);
    if (path.empty()) return false;
    addLine(lines, path);
    if (!entry.displayName.empty() && !addDirective(lines, "#a", entry.displayName)) return false;
    for (auto [directive, value] : {std::pair{"#l", &entry.pathL}, std::pair{"#i", &entry.pathI}}) {
        if (value->empty()) continue;
        std::string line = pathLine(directive, *value);
        if (line.empty()) return false;
        addLine(lines, line);
    }
    if (entry.factor != 1.0f) addLine(lines, "#f " + factorText(entry.factor));
    addLine(lines, "");
    append(lines);
    return true;
}

std::string ListWriter::factorText(float factor) {
    std::string text;
    for (int digits : {6, 9}) {
        text = decimal_text::formatGeneral(factor, digits);
        if (float(decimal_text::parse(text)) == factor) break;
    }
    return text;
}

// The relative form where asked for and it reads back, else the path as it is. An
// entry's line must read back through the same resolution against the folder as
// reading does; a directive's path is only expanded.
std::string ListWriter::pathLine(const char* directive, const std::string& path) const {
    if (platform::utf16Length(path) > list_paths::kMaxPath) return "";
    std::string forms[] = {relative_ ? list_paths::relativeForm(path, folder_) : path, path};
    for (const std::string& form : forms) {
        if (!directive) {
            std::string read = list_paths::expandBaseDir(form, folder_);
            if (readsBackAs(form, {ListLine::kEntry, 0, form}) &&
                list_paths::resolveInFolder(read, folder_) == path)
                return form;
        } else if (list_paths::expandBaseDir(form, folder_) == path) {
            std::string line = directiveLine(directive, form);
            if (!line.empty()) return line;
        }
    }
    return "";
}

bool ListWriter::readsBackAs(const std::string& line, const ListLine& meant) {
    return line.find_first_of(std::string("\n\0", 2)) == std::string::npos &&
           platform::isValidUtf8(line) && platform::utf16Length(line) <= ListReader::kMaxLine &&
           ListLine::parse(line) == meant;
}

// "#a Title", or "#aTitle" when only that fits: reading skips the blank either way.
std::string ListWriter::directiveLine(const char* directive, const std::string& value) {
    for (const std::string& line : {directive + (' ' + value), directive + value}) {
        if (readsBackAs(line, {ListLine::kDirective, directive[1], value})) return line;
    }
    return "";
}

bool ListWriter::addDirective(std::string& lines, const char* directive,
                              const std::string& value) {
    std::string line = directiveLine(directive, value);
    if (line.empty()) return false;
    addLine(lines, line);
    return true;
}

void ListWriter::addLine(std::string& lines, const std::string& line) {
    lines += line + "\r\n";
}

// A file that would start with a byte-order mark of its first line's own gets one in
// front, which reading takes away.
void ListWriter::append(const std::string& lines) {
    if (text_.empty() && lines.rfind(kUtf8Mark, 0) == 0) text_ = kUtf8Mark;
    text_ += lines;
}
