// SPDX-License-Identifier: MIT
#include "playlist/list_writer.h"

#include "playlist/decimal_text.h"
#include "playlist/list_paths.h"

ListWriter::ListWriter(const std::string& listFileName, bool relative)
    : folder_(list_paths::baseFolderOf(listFileName)), relative_(relative) {}

void ListWriter::addListName(const std::string& name) { addLine("#n " + name); }

void ListWriter::addEntry(const PlaylistEntry& entry) {
    addLine(pathText(entry.path));
    addOptional("#a ", entry.displayName);
    if (!entry.pathL.empty()) addOptional("#l ", pathText(entry.pathL));
    if (!entry.pathI.empty()) addOptional("#i ", pathText(entry.pathI));
    if (entry.factor != 1.0f) addLine("#f " + factorText(entry.factor));
    addLine("");
}

std::string ListWriter::factorText(float factor) {
    std::string text;
    for (int digits : {6, 9}) {
        text = decimal_text::formatGeneral(factor, digits);
        if (float(decimal_text::parse(text)) == factor) break;
    }
    return text;
}

void ListWriter::addLine(const std::string& line) { text_ += line + "\r\n"; }

void ListWriter::addOptional(const char* directive, const std::string& value) {
    if (!value.empty()) addLine(directive + value);
}

std::string ListWriter::pathText(const std::string& path) const {
    return relative_ ? list_paths::relativeForm(path, folder_) : path;
}
