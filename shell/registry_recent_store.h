// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "player/recent_list.h"

// The registry key of one recent list under the current user,
// Software\Drevanth\Sorvik\Recent Files (or Recent Lists); made when missing.
// Values are REG_SZ: Windows stores them in UTF-16 and converts from and to the
// process's code page (UTF-8 by the manifest), so a value whose text does not fit an
// entry in that code page reads as missing rather than cut.
class RegistryRecentStore : public RecentStore {
public:
    explicit RegistryRecentStore(RecentList::Kind kind);
    ~RegistryRecentStore() override;
    RegistryRecentStore(const RegistryRecentStore&) = delete;
    RegistryRecentStore& operator=(const RegistryRecentStore&) = delete;

    bool created() const override { return created_; }
    long read(int index, char* buffer, long size) override;
    void write(int index, const char* text) override;

private:
    HKEY key_ = nullptr;
    bool created_ = false;
};
