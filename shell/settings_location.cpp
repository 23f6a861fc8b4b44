// SPDX-License-Identifier: MIT
#include "shell/settings_location.h"

namespace {

std::string join(const std::string& folder, const char* name) {
    if (folder.empty() || folder.back() == '\\') return folder + name;
    return folder + '\\' + name;
}

}  // namespace

std::string SettingsLocation::settingsFile(const Folders& folders, Files& files) {
    std::string portable = join(folders.program, kFileName);
    if (!folders.program.empty() && files.writable(portable)) return portable;
    std::string legacy = join(folders.windows, kFileName);
    if (folders.userData.empty()) return legacy;  // no profile: where it always was
    std::string folder = join(folders.userData, kFolderName);
    std::string perUser = join(folder, kFileName);
    if (files.exists(perUser)) return perUser;
    // The first start of this user: the old shared file's settings carry over once.
    if (files.makeFolder(folder) && !folders.windows.empty() && files.exists(legacy))
        files.copy(legacy, perUser);
    return perUser;
}
