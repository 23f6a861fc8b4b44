// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "player/settings.h"

// Shows the setup dialog over owner. Done takes the choices into settings, Cancel keeps
// them; either way the settings are written to store and the owner repainted.
void RunSetupDialog(HWND owner, Settings& settings, SettingsStore& store);
