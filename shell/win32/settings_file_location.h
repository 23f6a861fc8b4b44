// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// The settings file of this user on this system (see SettingsLocation); makes the
// per-user one on the first start.
std::string LocateSettingsFile();
