// SPDX-License-Identifier: MIT
#include "shell/win32/media_keys.h"

#include "shell/player.h"

namespace {

// Our hot keys' ids: this plus the key's place in the table.
constexpr int kFirstHotKey = 0x100;

struct MediaKey {
    short appCommand;
    UINT virtualKey;  // 0: no hot key of its own
    void (Player::*handle)();
};
const MediaKey kMediaKeys[] = {
    {APPCOMMAND_MEDIA_PLAY_PAUSE, VK_MEDIA_PLAY_PAUSE, &Player::playPauseCommand},
    {APPCOMMAND_MEDIA_STOP, VK_MEDIA_STOP, &Player::stopCommand},
    {APPCOMMAND_MEDIA_NEXTTRACK, VK_MEDIA_NEXT_TRACK, &Player::nextInList},
    {APPCOMMAND_MEDIA_PREVIOUSTRACK, VK_MEDIA_PREV_TRACK, &Player::previousTrackCommand},
    {APPCOMMAND_MEDIA_PLAY, 0, &Player::playCommand},
    {APPCOMMAND_MEDIA_PAUSE, 0, &Player::pauseCommand},
};
constexpr int kMediaKeyCount = int(sizeof kMediaKeys / sizeof kMediaKeys[0]);

}  // namespace

void MediaKeys::registerFor(HWND window) {
    if (window_) return;
    window_ = window;
    for (int i = 0; i < kMediaKeyCount; ++i) {
        if (kMediaKeys[i].virtualKey)
            RegisterHotKey(window, kFirstHotKey + i, MOD_NOREPEAT, kMediaKeys[i].virtualKey);
    }
}

void MediaKeys::unregister() {
    if (!window_) return;
    for (int i = 0; i < kMediaKeyCount; ++i) {
        if (kMediaKeys[i].virtualKey) UnregisterHotKey(window_, kFirstHotKey + i);
    }
    window_ = nullptr;
}

bool MediaKeys::appCommand(Player& player, LPARAM lParam) {
    short command = GET_APPCOMMAND_LPARAM(lParam);
    for (const MediaKey& key : kMediaKeys) {
        if (key.appCommand == command) {
            (player.*key.handle)();
            return true;
        }
    }
    return false;
}

bool MediaKeys::hotKey(Player& player, WPARAM id) {
    int index = int(id) - kFirstHotKey;
    if (index < 0 || index >= kMediaKeyCount) return false;
    (player.*kMediaKeys[index].handle)();
    return true;
}
