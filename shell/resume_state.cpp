// SPDX-License-Identifier: MIT
#include "shell/resume_state.h"

#include <algorithm>

namespace {
constexpr const char* kVolume = "Volume";
constexpr const char* kName = "Name";
constexpr const char* kEntry = "Entry";
constexpr const char* kEntryName = "EntryName";
constexpr const char* kPosition = "Position";

// The name goes into the file in ASCII alone, every other byte of its UTF-8 as %XX:
// Windows writes a settings file in the ANSI code page, which may lack its letters,
// and strips the blanks and quotes around a value.
bool keptAsItIs(unsigned char c) {
    return c > ' ' && c < 0x7F && c != '%' && c != '"' && c != '\'';
}

std::string escaped(const std::string& name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : name) {
        if (keptAsItIs(c)) {
            text += char(c);
        } else {
            text += '%';
            text += kHex[c >> 4];
            text += kHex[c & 15];
        }
    }
    return text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A text that is not such an escape gives no name.
std::string unescaped(const std::string& text) {
    std::string name;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            name += text[i];
            continue;
        }
        int high = i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
        int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
        if (low < 0) return {};
        name += char(high << 4 | low);
        i += 2;
    }
    return name;
}
}  // namespace

void ResumeState::load(SettingsStore& store) {
    volume = std::clamp(int32_t(store.readNumber(kVolume, kFullVolume)), 0, kFullVolume);
    name = unescaped(store.readText(kName));
    entry = std::max(int32_t(store.readNumber(kEntry, -1)), int32_t(-1));
    entryName = unescaped(store.readText(kEntryName));
    position = store.readNumber(kPosition, 0);
}

bool ResumeState::save(SettingsStore& store) const {
    bool written = store.write(kVolume, std::to_string(volume));
    written &= store.write(kName, escaped(name));
    written &= store.write(kEntry, std::to_string(entry));
    written &= store.write(kEntryName, escaped(entryName));
    written &= store.write(kPosition, std::to_string(position));
    return written;
}
