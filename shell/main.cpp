// SPDX-License-Identifier: MIT
#include <windows.h>

#include <memory>
#include <string>

#include "platform/message_box.h"
#include "player/open_request.h"
#include "player/player.h"
#include "player/settings.h"
#include "player/shell_messages.h"
#include "shell/ini_settings_store.h"
#include "shell/main_window.h"
#include "shell/registry_recent_store.h"
#include "shell/settings_file_location.h"
#include "shell/system_worker_factory.h"

namespace {

// Exists while a first instance runs in this session, from before its window is made
// to after it is gone, so that instances started together cannot both become first.
constexpr const char* kInstanceMutexName = "Local\\Tarvoly.Instance";
// Later instances hand their names over one at a time, in the order they started (the
// waits for a mutex are served in turn), so that the last one started plays.
constexpr const char* kHandOverMutexName = "Local\\Tarvoly.HandOver";
// How long a later instance waits for the first one's window, and for it to take a name.
constexpr DWORD kWaitForWindowMs = 30000;
constexpr DWORD kHandOverMs = 30000;
constexpr DWORD kPollMs = 50;

// The name as a full path: the running instance has another working folder.
std::string fullName(const std::string& name) {
    DWORD needed = GetFullPathNameA(name.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return name;
    std::string full(needed, '\0');
    DWORD written = GetFullPathNameA(name.c_str(), needed, full.data(), nullptr);
    if (written == 0 || written >= needed) return name;
    full.resize(written);
    return full;
}

// Gives the running player the name; false when it did not take it (refused, or no
// answer in time).
bool sendName(HWND running, std::string name) {
    if (name.size() >= open_request::kNameBytes) return false;
    auto bytes = static_cast<DWORD>(name.size() + 1);
    COPYDATASTRUCT block = {open_request::kHandOverTag, bytes, name.data()};
    DWORD_PTR taken = FALSE;
    return SendMessageTimeoutA(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&block),
                               SMTO_NORMAL, kHandOverMs, &taken) != 0 &&
           taken != FALSE;
}

// A running player gets the name (when there is one) and comes forward: this process,
// started by the user, lets it take the foreground. A name it did not take is named in
// a box, and the exit code says so.
int handOver(HWND running, const char* commandLine) {
    DWORD runningProcess = 0;
    GetWindowThreadProcessId(running, &runningProcess);
    AllowSetForegroundWindow(runningProcess);
    int exitCode = 0;
    if (open_request::namesAFile(commandLine)) {
        std::string name = fullName(open_request::unquoted(commandLine));
        if (!sendName(running, name)) {
            std::string text = shell_messages::kHandOverFailed + name;
            platform::showMessageBox(nullptr, text.c_str(), shell_messages::kCannotOpenCaption,
                                     platform::kBoxIconError);
            exitCode = 1;
        }
    }
    ShowWindow(running, SW_SHOWNORMAL);
    SetForegroundWindow(running);
    return exitCode;
}

// Owns the instance mutex when this is the first instance; empty otherwise.
class FirstInstance {
public:
    FirstInstance() {
        HANDLE mutex = CreateMutexA(nullptr, FALSE, kInstanceMutexName);
        if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(mutex);
            mutex = nullptr;
        }
        mutex_ = mutex;
    }
    ~FirstInstance() {
        if (mutex_) CloseHandle(mutex_);
    }
    FirstInstance(const FirstInstance&) = delete;
    FirstInstance& operator=(const FirstInstance&) = delete;

    bool first() const { return mutex_ != nullptr; }

private:
    HANDLE mutex_ = nullptr;
};

// A later instance's turn to hand over: comes (within a bound) when the instances
// started before it have handed theirs over.
class HandOverTurn {
public:
    HandOverTurn() : mutex_(CreateMutexA(nullptr, FALSE, kHandOverMutexName)) {
        DWORD waited = mutex_ ? WaitForSingleObject(mutex_, kWaitForWindowMs) : WAIT_FAILED;
        held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    ~HandOverTurn() {
        if (held_) ReleaseMutex(mutex_);
        if (mutex_) CloseHandle(mutex_);
    }
    HandOverTurn(const HandOverTurn&) = delete;
    HandOverTurn& operator=(const HandOverTurn&) = delete;

private:
    HANDLE mutex_;
    bool held_ = false;
};

// A later instance waits for the first one's window; when the first one ends
// meanwhile, this one may become the first. Null when it is to become the first.
HWND waitForFirstWindow(std::unique_ptr<FirstInstance>& instance) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitForWindowMs) {
        if (HWND running = FindWindowA(MainWindow::kClassName, nullptr)) return running;
        Sleep(kPollMs);
        instance = std::make_unique<FirstInstance>();
        if (instance->first()) return nullptr;
    }
    return FindWindowA(MainWindow::kClassName, nullptr);
}

int ProgramMain(const char* commandLine, int showState) {
    Settings settings;
    IniSettingsStore settingsStore(LocateSettingsFile());
    settings.load(settingsStore);
    auto instance = std::make_unique<FirstInstance>();
    if (!instance->first()) {
        HWND running = nullptr;
        int exitCode = 1;
        {
            HandOverTurn turn;
            running = waitForFirstWindow(instance);
            if (running) exitCode = handOver(running, commandLine);
        }
        // No window came, and the first instance is still there: it hangs.
        if (!instance->first()) return exitCode;
    }
    MainWindow window;
    RegistryRecentStore recentFilesStore(RecentList::kFiles);
    RegistryRecentStore recentListsStore(RecentList::kLists);
    SystemWorkerFactory workers(settings, window);
    // The window is made once the player has filled its recent menus.
    Player player(window, workers, settings, recentFilesStore, recentListsStore);
    window.create(player, settings, settingsStore);
    player.showNoFile();
    window.show(showState);
    player.openFromCommandLine(commandLine);
    return window.runMessageLoop();
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int showState) {
    return ProgramMain(commandLine ? commandLine : "", showState);
}
