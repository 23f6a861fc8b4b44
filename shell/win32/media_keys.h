// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

class Player;

// The keyboard's media keys: as WM_APPCOMMAND while the window has the focus, and as
// system-wide hot keys so that they work while it is in the background (only while
// something is loaded: hot keys are first come, first served). A key that another
// program holds as its hot key still reaches the window as WM_APPCOMMAND.
class MediaKeys {
public:
    // The hot keys of window, unless held already; those that another program holds
    // are left out.
    void registerFor(HWND window);
    void unregister();
    // True when the message was one of the media keys, given to player.
    static bool appCommand(Player& player, LPARAM lParam);
    static bool hotKey(Player& player, WPARAM id);

private:
    HWND window_ = nullptr;
};
