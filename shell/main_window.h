// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/window_message_target.h"

class Player;

// The player's one top-level window of class "TARVOLY": seven image buttons, the
// position bar, the four-part status bar, and the menu its context menu comes from.
// Its window procedure only dispatches, to the player's routines.
class MainWindow {
public:
    static constexpr const char* kClassName = "TARVOLY";
    enum StatusPart { kStatePart = 0, kTimePart = 2, kRepeatPart = 3 };

    // Registers the class and loads the menu; the window comes with create.
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Makes the window, hidden; its messages, commands and keys lead to the player's
    // routines.
    void create(Player& player);
    // Shows it centred and topmost, as the player has set it up.
    void show(int showState);
    // Runs the message loop until the window is gone; returns the quit code.
    int runMessageLoop();
    // Hands the name to the window's own open-and-play request, synchronously.
    void sendOpenRequest(const std::string& name);

    HWND handle() const { return window_; }
    // Where the decode thread posts to this window.
    platform::MessageTarget* messageTarget() { return messageTarget_.get(); }
    HMENU recentFilesPopup() const;
    HMENU recentListsPopup() const;

    void setTitle(const char* text);
    void setStatus(StatusPart part, const char* text);
    // A command's menu item, and its button where it has one.
    void enableCommand(int id, bool enabled);
    void checkCommand(int id, bool checked);

    int barPosition() const;
    void setBarPosition(int position);
    // Range 0..length, thumb at 0, a tick every sixteenth, arrow keys step by page.
    void prepareBar(unsigned length, unsigned page);
    // The same range, ticks and step, the thumb left where it is.
    void setBarRange(unsigned length, unsigned page);
    void disableBar();

    // The window procedure's handlers, by message.
    LRESULT onCreate(WPARAM, LPARAM);
    LRESULT onDestroy(WPARAM, LPARAM);
    LRESULT onClose(WPARAM, LPARAM);
    LRESULT onDrawItem(WPARAM, LPARAM);
    LRESULT onKeyDown(WPARAM, LPARAM);
    LRESULT onCommand(WPARAM, LPARAM);
    LRESULT onHScroll(WPARAM, LPARAM);
    LRESULT onCtlColorStatic(WPARAM, LPARAM);
    LRESULT onContextMenu(WPARAM, LPARAM);
    LRESULT onDropFiles(WPARAM, LPARAM);
    LRESULT onMciNotify(WPARAM, LPARAM);
    LRESULT onOpened(WPARAM, LPARAM);
    LRESULT onPosition(WPARAM, LPARAM);
    LRESULT onSeekDone(WPARAM, LPARAM);
    LRESULT onFinished(WPARAM, LPARAM);
    LRESULT onOpenAndPlay(WPARAM, LPARAM);
    LRESULT onCopyData(WPARAM, LPARAM);
    LRESULT onOpenQueued(WPARAM, LPARAM);

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void createButtons();
    HWND button(int id) const;
    // A shortcut key typed while a child has the focus goes to the window.
    bool routeKeyToWindow(const MSG& message);

    HWND window_ = nullptr;
    HWND statusBar_ = nullptr;
    HWND positionBar_ = nullptr;
    HWND buttons_[7] = {};
    HMENU menu_ = nullptr;
    HBRUSH barBrush_ = nullptr;
    Player* player_ = nullptr;
    std::unique_ptr<platform::WindowMessageTarget> messageTarget_;
    // The name of the open request this window is sending itself, else null.
    const char* ownRequest_ = nullptr;
};
