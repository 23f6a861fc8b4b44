// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/window_message_target.h"
#include "shell/player_view.h"
#include "shell/win32/device_watch.h"
#include "shell/win32/media_keys.h"
#include "shell/win32/taskbar_button.h"

class Player;
class Settings;
class SettingsStore;

// The player's one top-level window of class "TARVOLY": seven image buttons, the
// position bar, the four-part status bar, and the menu its context menu comes from.
// Its window procedure only dispatches, to the player's routines; it is the player's
// view.
class MainWindow : public PlayerView {
public:
    static constexpr const wchar_t* kClassName = L"TARVOLY";

    // Registers the class and loads the menu; the window comes with create.
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Makes the window, hidden; its messages, commands and keys lead to the player's
    // routines (Setup to its dialog over the settings).
    void create(Player& player, Settings& settings, SettingsStore& settingsStore);
    // Shows it where it was last or on the monitor of the mouse pointer, topmost, as the
    // player has set it up.
    void show(int showState);
    // Runs the message loop until the window is gone; returns the quit code.
    int runMessageLoop();

    HWND handle() const { return window_; }
    // Where the workers post to this window; it may outlive the window.
    std::shared_ptr<platform::MessageTarget> messageTarget() override { return messageTarget_; }

    // The player's view.
    void setTitle(const std::string& text) override;
    void setStatus(StatusPart part, const char* text) override;
    void enableCommand(Command command, bool enabled) override;
    void checkCommand(Command command, bool checked) override;
    int barPosition() const override;
    void setBarPosition(int position) override;
    // Range 0..length, thumb at 0, a tick every sixteenth, arrow keys step by page.
    void prepareBar(uint32_t length, uint32_t page) override;
    void setBarRange(uint32_t length, uint32_t page) override;
    void disableBar() override;
    void useMedia(MediaUse use, const std::string& name) override;
    void showRecent(RecentList& list) override;
    void showProgress(Progress progress, uint32_t position, uint32_t length) override;
    void showFailure(bool shown) override { taskbar_.showFailure(shown); }
    bool showBox(const std::string& text, const std::string& caption, BoxIcon icon) override;
    void runLater(Later what, uint32_t delayMs) override;
    void close() override;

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
    LRESULT onPosition(WPARAM, LPARAM);
    LRESULT onSeekDone(WPARAM, LPARAM);
    LRESULT onFinished(WPARAM, LPARAM);
    LRESULT onOpened(WPARAM, LPARAM);
    LRESULT onJoined(WPARAM, LPARAM);
    LRESULT onHeard(WPARAM, LPARAM);
    LRESULT onListRead(WPARAM, LPARAM);
    LRESULT onAppCommand(WPARAM, LPARAM);
    LRESULT onHotKey(WPARAM, LPARAM);
    LRESULT onCopyData(WPARAM, LPARAM);
    LRESULT onEndSession(WPARAM, LPARAM);
    LRESULT onSize(WPARAM, LPARAM);
    LRESULT onDpiChanged(WPARAM, LPARAM);
    LRESULT onGetDpiScaledSize(WPARAM, LPARAM);
    LRESULT onSettingChange(WPARAM, LPARAM);
    LRESULT onSysColorChange(WPARAM, LPARAM);
    LRESULT onRunLater(WPARAM, LPARAM);
    LRESULT onTimer(WPARAM, LPARAM);
    LRESULT onPowerBroadcast(WPARAM, LPARAM);
    LRESULT onDeviceChange(WPARAM, LPARAM);
    LRESULT onMouseWheel(WPARAM, LPARAM);
    LRESULT onTaskbarButtonCreated();

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void createButtons();
    void layOut(UINT dpi);
    void fitWindow();
    SIZE outerSizeAt(UINT dpi) const;
    POINT windowCorner() const;
    void keepPlace();
    HWND button(int id) const;
    HMENU recentPopup(const RecentList& list) const;
    // A shortcut key typed while a child has the focus goes to the window.
    bool routeKeyToWindow(const MSG& message);
    bool routeWheelToWindow(const MSG& message);

    HWND window_ = nullptr;
    HWND statusBar_ = nullptr;
    HWND positionBar_ = nullptr;
    HWND buttons_[7] = {};
    HMENU menu_ = nullptr;
    HBRUSH barBrush_ = nullptr;
    HFONT statusFont_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    POINT placed_ = {};
    Player* player_ = nullptr;
    Settings* settings_ = nullptr;
    SettingsStore* settingsStore_ = nullptr;
    std::shared_ptr<platform::WindowMessageTarget> messageTarget_;
    MediaKeys mediaKeys_;
    DeviceWatch deviceWatch_;
    TaskbarButton taskbar_;
};
