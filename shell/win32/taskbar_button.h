// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <cstdint>

#include "shell/player_view.h"

struct ITaskbarList3;

// The window's taskbar button on Windows 7 and later: the play's progress on it, and
// Previous, Play/Pause and Next under its thumbnail, which send the window their
// commands (IDT_* of resource.h). Nothing is asked of the taskbar (nor COM started)
// before it has said, by its registered message, that the button is there; older
// systems never say so.
class TaskbarButton {
public:
    TaskbarButton();
    ~TaskbarButton();
    TaskbarButton(const TaskbarButton&) = delete;
    TaskbarButton& operator=(const TaskbarButton&) = delete;

    // The message the taskbar sends once the button exists, and again after Explorer
    // has restarted.
    UINT createdMessage() const { return createdMessage_; }
    // Lets the taskbar's messages reach window also while it runs elevated.
    void allowMessages(HWND window) const;
    // The button exists: its thumbnail buttons are added, drawn for dpi, and it shows
    // what the player showed last.
    void attach(HWND window, UINT dpi);
    void show(PlayerView::Progress progress, uint32_t position, uint32_t length);
    // A failure's box is up, or has gone: the button shows the failure meanwhile.
    void showFailure(bool shown);
    // The window's DPI changed: the thumbnail buttons are drawn again.
    void setDpi(UINT dpi);

private:
    bool createList();
    void showState();
    void showButtons(bool add);

    UINT createdMessage_;
    bool comStarted_ = false;
    ITaskbarList3* list_ = nullptr;
    HWND window_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    PlayerView::Progress progress_ = PlayerView::Progress::kNone;
    bool failed_ = false;
    uint64_t position_ = 0;
    uint64_t length_ = 0;
};
