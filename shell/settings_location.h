// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Where the settings file lives: a "Tarvoly.INI" beside the program (a copy carried on
// a USB stick) wins when it can be written (not in Program Files, not read-only);
// otherwise each user has one under their application data, made
// on the first start from the Windows folder's file, which older versions used and
// which a standard user cannot write.
class SettingsLocation {
public:
    static constexpr const char* kFileName = "Tarvoly.INI";
    static constexpr const char* kFolderName = "Tarvoly";

    // What the location needs of the file system (the system's in the program, a fake
    // in the tests).
    class Files {
    public:
        virtual ~Files() = default;
        virtual bool exists(const std::string& name) = 0;
        // It exists and this user may write it.
        virtual bool writable(const std::string& name) = 0;
        virtual bool makeFolder(const std::string& name) = 0;  // true if it is there after
        // A copy that this user may write (a read-only original's attribute is not kept).
        virtual bool copy(const std::string& from, const std::string& to) = 0;
    };

    struct Folders {
        std::string program;   // the executable's folder
        std::string userData;  // the user's roaming application data; empty if unknown
        std::string windows;   // the Windows folder
    };

    // The settings file's full name; makes the per-user one if it is missing.
    static std::string settingsFile(const Folders& folders, Files& files);
};
