// SPDX-License-Identifier: MIT
#include <windows.h>

#include <cstring>

#include "player/open_request.h"
#include "player/settings.h"
#include "shell/ini_settings_store.h"
#include "shell/main_window.h"
#include "shell/player.h"

namespace {

// A running player gets the name (when there is one) and comes forward.
void handOver(HWND running, const char* commandLine) {
    size_t bytes = std::strlen(commandLine) + 1;
    if (open_request::namesAFile(commandLine) && bytes <= open_request::kNameBytes) {
        COPYDATASTRUCT block = {open_request::kHandOverTag, static_cast<DWORD>(bytes),
                                const_cast<char*>(commandLine)};
        SendMessageA(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block));
    }
    ShowWindow(running, SW_SHOWNORMAL);
    SetForegroundWindow(running);
}

int ProgramMain(const char* commandLine, int showState) {
    Settings settings;
    IniSettingsStore settingsStore;
    settings.load(settingsStore);
    if (HWND running = FindWindowA(MainWindow::kClassName, nullptr)) {
        handOver(running, commandLine);
        return 0;
    }
    MainWindow window;
    Player player(window, settings, settingsStore);
    window.create(showState, player);
    player.openFromCommandLine(commandLine);
    return window.runMessageLoop();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int showState) {
    return ProgramMain(commandLine ? commandLine : "", showState);
}
