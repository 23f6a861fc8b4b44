// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "shell/recent_list.h"

// Makes the popup show the list's entries (an empty list shows a greyed "(none)").
void RebuildRecentMenu(RecentList& list, HMENU popup);
