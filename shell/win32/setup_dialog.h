// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "shell/settings.h"

// Shows the setup dialog over owner. Done writes the choices to store and takes them
// into settings (a store that cannot be written is named in a box, and the dialog
// stays); Cancel changes nothing. The owner is repainted afterwards.
void RunSetupDialog(HWND owner, Settings& settings, SettingsStore& store);
