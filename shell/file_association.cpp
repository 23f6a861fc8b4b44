// SPDX-License-Identifier: MIT
#include "shell/file_association.h"

#include <cstring>

namespace file_association {
namespace {

// A value registration writes; in text, '@' stands for the program's full name.
struct Entry {
    const char* key;
    const char* name;  // empty: the key's default value
    const char* text;
};

// The keys that are ours alone: unregistering removes them whole.
constexpr const char* kApplication = "Software\\Classes\\Applications\\Tarvoly.exe";
constexpr const char* kOwnKeys[] = {kApplication, "Software\\Classes\\Tarvoly.MediaFile",
                                    "Software\\Drevanth\\Sorvik\\Capabilities"};

// The verb takes one name per start (MultiSelectModel Player: a selection of up to a
// hundred files starts the program once per file; the running player gathers them).
constexpr Entry kEntries[] = {
    // "Open with" lists the program by its name, for its types.
    {"Software\\Classes\\Applications\\Tarvoly.exe", "FriendlyAppName", "Tarvoly"},
    {"Software\\Classes\\Applications\\Tarvoly.exe\\shell\\open", "MultiSelectModel", "Player"},
    {"Software\\Classes\\Applications\\Tarvoly.exe\\shell\\open\\command", "", "\"@\" \"%1\""},
    {"Software\\Classes\\Applications\\Tarvoly.exe\\SupportedTypes", ".mp1", ""},
    {"Software\\Classes\\Applications\\Tarvoly.exe\\SupportedTypes", ".mp2", ""},
    {"Software\\Classes\\Applications\\Tarvoly.exe\\SupportedTypes", ".mp3", ""},
    {"Software\\Classes\\Applications\\Tarvoly.exe\\SupportedTypes", ".m3u", ""},
    {"Software\\Classes\\Applications\\Tarvoly.exe\\SupportedTypes", ".m3u8", ""},
    // The type each extension offers, with its icon and verb.
    {"Software\\Classes\\Tarvoly.MediaFile", "", "MPEG audio or play list"},
    {"Software\\Classes\\Tarvoly.MediaFile\\DefaultIcon", "", "@,0"},
    {"Software\\Classes\\Tarvoly.MediaFile\\shell\\open", "MultiSelectModel", "Player"},
    {"Software\\Classes\\Tarvoly.MediaFile\\shell\\open\\command", "", "\"@\" \"%1\""},
    {"Software\\Classes\\.mp1\\OpenWithProgids", "Tarvoly.MediaFile", ""},
    {"Software\\Classes\\.mp2\\OpenWithProgids", "Tarvoly.MediaFile", ""},
    {"Software\\Classes\\.mp3\\OpenWithProgids", "Tarvoly.MediaFile", ""},
    {"Software\\Classes\\.m3u\\OpenWithProgids", "Tarvoly.MediaFile", ""},
    {"Software\\Classes\\.m3u8\\OpenWithProgids", "Tarvoly.MediaFile", ""},
    // What Default apps lists.
    {"Software\\Drevanth\\Sorvik\\Capabilities", "ApplicationName", "Tarvoly"},
    {"Software\\Drevanth\\Sorvik\\Capabilities", "ApplicationDescription",
     "Plays MPEG audio files and play lists"},
    {"Software\\Drevanth\\Sorvik\\Capabilities\\FileAssociations", ".mp1", "Tarvoly.MediaFile"},
    {"Software\\Drevanth\\Sorvik\\Capabilities\\FileAssociations", ".mp2", "Tarvoly.MediaFile"},
    {"Software\\Drevanth\\Sorvik\\Capabilities\\FileAssociations", ".mp3", "Tarvoly.MediaFile"},
    {"Software\\Drevanth\\Sorvik\\Capabilities\\FileAssociations", ".m3u", "Tarvoly.MediaFile"},
    {"Software\\Drevanth\\Sorvik\\Capabilities\\FileAssociations", ".m3u8", "Tarvoly.MediaFile"},
    {"Software\\RegisteredApplications", "Tarvoly", "Software\\Drevanth\\Sorvik\\Capabilities"},
};

bool isOwn(const char* key) {
    for (const char* own : kOwnKeys) {
        if (std::strncmp(key, own, std::strlen(own)) == 0) return true;
    }
    return false;
}

// The key and those above it that hold nothing (made for our values alone), up to the
// classes' root.
void removeEmptyFrom(Store& store, std::string key) {
    while (key != "Software\\Classes" && key != "Software") {
        store.removeIfEmpty(key);
        size_t parent = key.rfind('\\');
        if (parent == std::string::npos) break;
        key.resize(parent);
    }
}

std::string withProgram(const char* text, const std::string& program) {
    std::string result;
    for (; *text; ++text) {
        if (*text == '@')
            result += program;
        else
            result += *text;
    }
    return result;
}

}  // namespace

bool registerProgram(Store& store, const std::string& program) {
    for (const Entry& entry : kEntries) {
        if (!store.setValue(entry.key, entry.name, withProgram(entry.text, program))) return false;
    }
    return true;
}

// The keys of others (an extension's, the list of registered programs) keep everything
// but our value; where they held nothing else before, they go.
void unregisterProgram(Store& store) {
    for (const char* own : kOwnKeys) {
        store.removeTree(own);
        std::string parent = own;
        removeEmptyFrom(store, parent.substr(0, parent.rfind('\\')));
    }
    for (const Entry& entry : kEntries) {
        if (isOwn(entry.key)) continue;
        store.removeValue(entry.key, entry.name);
        removeEmptyFrom(store, entry.key);
    }
}

bool isRegistered(Store& store) { return store.hasKey(kApplication); }

}  // namespace file_association
