// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The names a play list holds are Windows paths, with backslashes, in every build.
namespace list_paths {

// Longest path a list line may give, after the base folder has been put in, in UTF-16
// units as Windows counts it: its longest path.
constexpr size_t kMaxPath = 32767;
constexpr const char* kBaseDirMarker = "%BASE_DIR%";

// The name up to, not including, its last backslash; empty without one.
std::string baseFolderOf(const std::string& name);
// Everything after the last backslash, or the whole name.
std::string fileNamePart(const std::string& name);
// "%BASE_DIR%" (any case) at the start of text becomes the base folder.
std::string expandBaseDir(const std::string& text, const std::string& baseFolder);
// The inverse for saving: a path that starts with the folder (any case) gets the marker
// in its place.
std::string relativeForm(const std::string& path, const std::string& folder);
// A name that does not depend on the current folder: "C:", "C:\\..." or "\\\\server...".
bool isFullPath(const std::string& name);
// A name a list gives relative to itself, joined with the list's folder: the joined
// name when that file exists or when the name alone does not either (so that a box
// about it names it in full), else the name alone, which the current folder resolves.
// A name starting with a backslash takes the drive of the list's folder.
std::string resolveInFolder(const std::string& name, const std::string& folder);
// CD tracks always, other names when the file system has them (folders too).
bool isPlayableEntry(const std::string& name);

}  // namespace list_paths
