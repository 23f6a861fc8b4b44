// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "shell/settings_store.h"

// What the player keeps of the listening from one run to the next, in a section of the
// settings file of its own (Setup's Done rewrites the settings' section, never this
// one): the volume, and what played and where, for Resume.
struct ResumeState {
    static constexpr int32_t kFullVolume = 100;

    int32_t volume = kFullVolume;  // percent
    std::string name;              // the file or list that played; empty: none
    int32_t entry = -1;            // its entry when it is a list
    std::string entryName;         // and that entry's file
    uint32_t position = 0;         // where it was: frames, or milliseconds for media control

    void load(SettingsStore& store);
    // False when a key could not be written.
    bool save(SettingsStore& store) const;
};
