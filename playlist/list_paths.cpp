// SPDX-License-Identifier: MIT
#include "playlist/list_paths.h"

#include <cstring>

#include "platform/file_exists.h"
#include "platform/text_compare.h"

namespace list_paths {
namespace {
// Takes Windows path names apart and joins them, mostly as plain text. A list's folder comes from
// baseFolderOf without its last backslash, and the other functions expect it in that form: the
// text after the marker brings the separator, and joined adds one. Only resolveInFolder and
// isPlayableEntry ask the file system.
bool startsWithIgnoringCase(const std::string& text, const std::string& start) {
    return text.size() >= start.size() &&
           platform::equalsIgnoringCase(text.substr(0, start.size()).c_str(), start.c_str());
}
}  // namespace

std::string baseFolderOf(const std::string& name) {
    size_t slash = name.rfind('\\');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

std::string fileNamePart(const std::string& name) {
    size_t slash = name.rfind('\\');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string expandBaseDir(const std::string& text, const std::string& baseFolder) {
    if (!startsWithIgnoringCase(text, kBaseDirMarker)) return text;
    // "%BASE_DIR%\a.mp3" with folder "C:\m" gives "C:\m\a.mp3".
    return baseFolder + text.substr(std::strlen(kBaseDirMarker));
}

std::string relativeForm(const std::string& path, const std::string& folder) {
    if (!startsWithIgnoringCase(path, folder)) return path;
    return kBaseDirMarker + path.substr(folder.size());
}

bool isFullPath(const std::string& name) {
    // "C:a.mp3" does not count as full, since Windows resolves it against that drive's current
    // folder.
    bool drive = name.size() >= 2 && name[1] == ':' && (name.size() == 2 || name[2] == '\\');
    return drive || name.rfind("\\\\", 0) == 0;
}

namespace {
bool hasDrive(const std::string& name) { return name.size() >= 2 && name[1] == ':'; }

// The name joined with the folder, or empty when it does not depend on the folder.
std::string joined(const std::string& name, const std::string& folder) {
    // Names with a drive, a leading slash or a URL scheme stay as written.
    if (folder.empty() || name.empty() || hasDrive(name) || name[0] == '/' ||
        name.find("://") != std::string::npos)
        return "";
    if (name[0] != '\\') return folder + '\\' + name;
    // A network name is already complete, and a folder without a drive has no letter to lend.
    if (name.rfind("\\\\", 0) == 0 || !hasDrive(folder)) return "";
    // "\a.mp3" in a list from "D:\lists" becomes "D:\a.mp3".
    return folder.substr(0, 2) + name;
}
}  // namespace

std::string resolveInFolder(const std::string& name, const std::string& folder) {
    std::string inFolder = joined(name, folder);
    if (inFolder.empty()) return name;
    if (platform::fileExists(inFolder.c_str()) || !platform::fileExists(name.c_str()))
        return inFolder;
    return name;
}

bool isPlayableEntry(const std::string& name) {
    // Decided by the ending alone, before the file system is asked.
    if (name.size() >= 4 && platform::endsWithIgnoringCase(name.c_str(), ".CDA")) return true;
    return platform::fileExists(name.c_str());
}

}  // namespace list_paths
