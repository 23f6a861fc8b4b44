// SPDX-License-Identifier: MIT
#include "shell/win32/recent_menu.h"

#include "platform/win32/wide_text.h"
#include "shell/shell_messages.h"

void RebuildRecentMenu(RecentList& list, HMENU popup) {
    for (int i = 0; i < list.capacity(); ++i) {
        if (list.inMenu(i)) RemoveMenu(popup, list.baseId() + i, MF_BYCOMMAND);
        list.setInMenu(i, false);
    }
    for (int i = 0; i < list.count(); ++i) {
        AppendMenuW(popup, MF_STRING, list.baseId() + i,
                    platform::toWide(list.menuText(i)).c_str());
        list.setInMenu(i, true);
    }
    if (list.count() == 0) {
        // A placeholder with the first entry's id, so the next rebuild removes it.
        AppendMenuW(popup, MF_STRING | MF_GRAYED, list.baseId(),
                    platform::toWide(shell_messages::kNoRecentItems).c_str());
        list.setInMenu(0, true);
    }
}
