// SPDX-License-Identifier: MIT
#include "platform/file_replace.h"

#include <windows.h>

#include <string>

#include "platform/win32/wide_text.h"

namespace platform {

// ReplaceFileW keeps the old file's attributes and identity, but needs it to exist;
// a first save, or a replace that left the new file under its temporary name, is
// finished by a move that overwrites.
bool replaceFile(const char* temporary, const char* target) {
    std::wstring from = toWidePath(temporary);
    std::wstring to = toWidePath(target);
    if (ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr))
        return true;
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // A replace that removed the old file before failing leaves the temporary as the
    // only copy: it stays.
    if (GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFileW(from.c_str());
    return false;
}

void removeFile(const char* name) { DeleteFileW(toWidePath(name).c_str()); }

}  // namespace platform
