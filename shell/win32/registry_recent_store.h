// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "shell/recent_list.h"

// The registry key of one recent list under the current user,
// Software\Drevanth\Sorvik\Recent Files (or Recent Lists); made when missing.
// Values are REG_SZ in UTF-16, read and written through the wide calls whatever the
// process's code page; a value whose UTF-8 text does not fit an entry reads as missing
// rather than cut.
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
