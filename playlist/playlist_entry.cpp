// SPDX-License-Identifier: MIT
#include "playlist/playlist_entry.h"

#include "playlist/list_paths.h"

// An absent title is stored as an empty string, so emptiness decides the fallback.
std::string entryLabel(const PlaylistEntry& entry) {
    return entry.displayName.empty() ? list_paths::fileNamePart(entry.path) : entry.displayName;
}
