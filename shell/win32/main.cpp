// SPDX-License-Identifier: MIT
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/message_box.h"
#include "platform/text_compare.h"
#include "platform/thread.h"
#include "shell/instance_rule.h"
#include "shell/open_request.h"
#include "shell/player.h"
#include "shell/settings.h"
#include "shell/shell_messages.h"
#include "shell/win32/command_line_names.h"
#include "shell/win32/ini_settings_store.h"
#include "shell/win32/main_window.h"
#include "shell/win32/open_with.h"
#include "shell/win32/registry_recent_store.h"
#include "shell/win32/settings_file_location.h"
#include "shell/win32/system_worker_factory.h"

namespace {

// Exists while a first instance runs in this session, from before its window is made
// to after it is gone, so that instances started together cannot both become first.
constexpr const wchar_t* kInstanceMutexName = L"Local\\Tarvoly.Instance";
// Later instances hand their names over one at a time, in the order they started (the
// waits for a mutex are served in turn), so that the last one started plays.
constexpr const wchar_t* kHandOverMutexName = L"Local\\Tarvoly.HandOver";
// How long a later instance waits for the first one's window, and for it to take a name.
constexpr DWORD kWaitForWindowMs = 30000;
constexpr DWORD kHandOverMs = 30000;
constexpr DWORD kPollMs = 50;
// A copy that starts this soon after the running one was started with it (Explorer
// starts one per file of a selection, a few milliseconds apart), in 100 ns units.
constexpr ULONGLONG kTogetherTicks = 150 * 10000;
// How long the exit waits for workers that are still letting go of a device.
constexpr uint32_t kWorkerExitWaitMs = 5000;
// The settings file's section of the volume and the resume point.
constexpr const char* kStateSection = "State";

// Gives the running player the names; false when it did not take them (refused, hung,
// or no answer in time).
bool sendNames(HWND running, const std::vector<std::string>& names, bool together) {
    std::string block = open_request::handOverBlock(names);
    if (block.size() > open_request::kHandOverBytes) return false;
    COPYDATASTRUCT data = {together ? open_request::kTogetherHandOverTag
                                    : open_request::kHandOverTag,
                           static_cast<DWORD>(block.size()), block.data()};
    DWORD_PTR taken = FALSE;
    return SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                               SMTO_ABORTIFHUNG, kHandOverMs, &taken) != 0 &&
           taken != FALSE;
}

// The box for names the running player did not take: the first, and how many more.
void showHandOverFailed(const std::vector<std::string>& names) {
    std::string text = shell_messages::kHandOverFailed + shell_messages::shownName(names[0]);
    if (names.size() > 1) text += shell_messages::moreNames(names.size() - 1);
    platform::showMessageBox(nullptr, text.c_str(), shell_messages::kCannotOpenCaption,
                             platform::kBoxIconError);
}

ULONGLONG startOf(HANDLE process) {
    FILETIME created = {}, unused;
    if (!GetProcessTimes(process, &created, &unused, &unused, &unused)) return 0;
    return (ULONGLONG(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// Whether the running player's process started just before this one.
bool startedJustAfter(DWORD runningProcess) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, runningProcess);
    if (!process) return false;
    ULONGLONG theirs = startOf(process);
    CloseHandle(process);
    ULONGLONG mine = startOf(GetCurrentProcess());
    return theirs && mine >= theirs && mine - theirs < kTogetherTicks;
}

// A running player gets the names (when there are any) and comes forward: this
// process, started by the user, lets it take the foreground, which it does when it
// takes the names. Names it did not take are named in a box, and the exit code says so.
// waited: this copy waited for others to hand theirs over, or for the first one's
// window (started with those).
int handOver(HWND running, const std::vector<std::string>& names, bool waited) {
    DWORD runningProcess = 0;
    GetWindowThreadProcessId(running, &runningProcess);
    AllowSetForegroundWindow(runningProcess);
    int exitCode = 0;
    bool together = waited || startedJustAfter(runningProcess);
    if (!names.empty() && !sendNames(running, names, together)) {
        showHandOverFailed(names);
        exitCode = 1;
    }
    ShowWindow(running, SW_SHOWNORMAL);
    SetForegroundWindow(running);
    return exitCode;
}

instance_rule::MutexOutcome outcomeOf(HANDLE mutex, DWORD error) {
    using instance_rule::MutexOutcome;
    if (mutex) return error == ERROR_ALREADY_EXISTS ? MutexOutcome::kAlreadyExists
                                                    : MutexOutcome::kCreated;
    return error == ERROR_ACCESS_DENIED ? MutexOutcome::kAccessDenied : MutexOutcome::kFailed;
}

// Owns the instance mutex when this is the first instance (none when it could not be
// made); says whether this copy runs as the first.
class FirstInstance {
public:
    FirstInstance() {
        HANDLE mutex = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
        first_ = instance_rule::runsAsFirst(outcomeOf(mutex, GetLastError()));
        if (mutex && !first_) CloseHandle(mutex);
        mutex_ = first_ ? mutex : nullptr;
    }
    ~FirstInstance() {
        if (mutex_) CloseHandle(mutex_);
    }
    FirstInstance(const FirstInstance&) = delete;
    FirstInstance& operator=(const FirstInstance&) = delete;

    bool first() const { return first_; }

private:
    HANDLE mutex_ = nullptr;
    bool first_ = false;
};

// A later instance's turn to hand over: comes (within a bound) when the instances
// started before it have handed theirs over.
class HandOverTurn {
public:
    HandOverTurn() : mutex_(CreateMutexW(nullptr, FALSE, kHandOverMutexName)) {
        DWORD waited = mutex_ ? WaitForSingleObject(mutex_, 0) : WAIT_FAILED;
        if (waited == WAIT_TIMEOUT) {
            waited_ = true;
            waited = WaitForSingleObject(mutex_, kWaitForWindowMs);
        }
        held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
    ~HandOverTurn() {
        if (held_) ReleaseMutex(mutex_);
        if (mutex_) CloseHandle(mutex_);
    }
    HandOverTurn(const HandOverTurn&) = delete;
    HandOverTurn& operator=(const HandOverTurn&) = delete;

    // Another copy was handing over when this one came.
    bool waited() const { return waited_; }

private:
    HANDLE mutex_;
    bool held_ = false;
    bool waited_ = false;
};

// A later instance waits for the first one's window; when the first one ends
// meanwhile, this one may become the first. Null when it is to become the first.
HWND waitForFirstWindow(std::unique_ptr<FirstInstance>& instance, bool& waited) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < kWaitForWindowMs) {
        if (HWND running = FindWindowW(MainWindow::kClassName, nullptr)) return running;
        waited = true;
        Sleep(kPollMs);
        instance = std::make_unique<FirstInstance>();
        if (instance->first()) return nullptr;
    }
    return FindWindowW(MainWindow::kClassName, nullptr);
}

int ProgramMain(const std::vector<std::string>& names, int showState) {
    Settings settings;
    std::string settingsFile = LocateSettingsFile();
    IniSettingsStore settingsStore(settingsFile);
    settings.load(settingsStore);
    auto instance = std::make_unique<FirstInstance>();
    if (!instance->first()) {
        HWND running = nullptr;
        int exitCode = 1;
        {
            HandOverTurn turn;
            bool waited = turn.waited();
            running = waitForFirstWindow(instance, waited);
            if (running) exitCode = handOver(running, names, waited);
        }
        // No window came, and the first instance is still there: it hangs. Its names
        // are named in a box, as those of a refused hand-over.
        if (!instance->first()) {
            if (!running && !names.empty()) showHandOverFailed(names);
            return exitCode;
        }
    }
    MainWindow window;
    RegistryRecentStore recentFilesStore(RecentList::kFiles);
    RegistryRecentStore recentListsStore(RecentList::kLists);
    SystemWorkerFactory workers(settings, window);
    // The window is made once the player has filled its recent menus.
    Player player(window, workers, settings, recentFilesStore, recentListsStore);
    IniSettingsStore stateStore(settingsFile, kStateSection);
    player.keepStateIn(stateStore);
    window.create(player, settings, settingsStore);
    // Brought back after an update closed it; not after a crash or a hang.
    RegisterApplicationRestart(nullptr, RESTART_NO_CRASH | RESTART_NO_HANG);
    player.showNoFile();
    window.show(showState);
    player.openFromCommandLine(names);
    return window.runMessageLoop();
}

// What an installer calls: "/register" offers this Tarvoly in Open with, "/unregister"
// takes it out again; no window, exit code 0 once done.
bool isRegistration(const std::vector<std::string>& arguments, bool& offer) {
    if (arguments.size() != 2) return false;
    offer = platform::equalsIgnoringCase(arguments[1].c_str(), "/register");
    return offer || platform::equalsIgnoringCase(arguments[1].c_str(), "/unregister");
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showState) {
    // A drive without its medium fails the call instead of raising the system's box.
    SetErrorMode(SetErrorMode(SEM_FAILCRITICALERRORS) | SEM_FAILCRITICALERRORS);
    std::vector<std::string> arguments = platform::commandLineArguments(0, nullptr);
    bool offer = false;
    if (isRegistration(arguments, offer)) return OfferInOpenWith(offer) ? 0 : 1;
    int exitCode = ProgramMain(CommandLineNames(arguments), showState);
    // Everything is stored and the window has gone; workers let go on the way out may
    // still be closing their devices, and ending under them can hang the system's media
    // layer. One still inside a driver after this wait would be frozen there while the
    // libraries detach, which can hang the exit for good: such an end skips the detach.
    if (!platform::threadsEndWithin(kWorkerExitWaitMs))
        TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
    return exitCode;
}
