// SPDX-License-Identifier: MIT
// Reads one command per line on standard input and answers each with one line:
// "ok" and a JSON value, or "error" and a reason. The end-to-end tests keep one
// driver running per test so that each step costs no wine start-up.
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

namespace {

// Drives the player's window from another process on behalf of the tests. main reads a line, run
// splits it into a verb and its arguments, and the branch for that verb finds the window or dialog
// afresh, acts on it through window messages and prints one reply. No window handle is kept
// between commands, so the player may be closed and started again while the driver runs. Helpers
// build the JSON values; waits for a window to appear or vanish poll through waitFor.
constexpr ULONG_PTR kHandOverTag = 56798;
constexpr int kPositionBarId = 8;
constexpr int kFirstButtonId = 500;
constexpr int kLastButtonId = 506;
constexpr int kMainMenuId = 20;
// The limit in ms for a message to be answered where a command sets none of its own.
constexpr UINT kAnswerMs = 1000;
const char* const kRecentKeys[] = {"Software\\Drevanth\\Sorvik\\Recent Files",
                                   "Software\\Drevanth\\Sorvik\\Recent Lists"};

// Splits "NUMBER TEXT" arguments.
std::pair<long, std::string> numberAndText(const std::string& arguments) {
    // "2000 Open file" gives 2000 and "Open file": std::ws drops the blanks before the text, and
    // those inside it stay. Without a leading number the pair is 0 and an empty text.
    std::istringstream args(arguments);
    long number = 0;
    args >> number;
    std::string text;
    std::getline(args >> std::ws, text);
    return {number, text};
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    // Taken as unsigned so that the bytes of UTF-8 characters, 0x80 and up, are not negative and
    // do not land in the control-character branch.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

std::string boolean(bool value) { return value ? "true" : "false"; }

HWND mainWindow() { return FindWindowA("TARVOLY", nullptr); }

// In UTF-8: titles from tags may be in any script.
std::string windowText(HWND window) {
    // Zeroed so that a window that does not answer in time reads as an empty text.
    wchar_t text[1024] = {};
    DWORD_PTR unused = 0;
    // The system itself carries WM_GETTEXT between processes, so a local buffer will do here,
    // unlike in statusPart. The size is counted in characters, not bytes.
    SendMessageTimeoutW(window, WM_GETTEXT, sizeof text / sizeof text[0], LPARAM(text),
                        SMTO_ABORTIFHUNG, kAnswerMs, &unused);
    char utf8[4096] = {};
    // At most 1023 UTF-16 units arrive, and each needs no more than 3 bytes, so 3069 bytes and the
    // terminator fit in utf8.
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
}

// Messages whose parameters point into memory are not carried across processes: the
// text is written into a block lent in the other process and read back from there.
std::string statusPart(HWND bar, int part) {
    DWORD processId = 0;
    GetWindowThreadProcessId(bar, &processId);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE,
                                 FALSE, processId);
    if (!process) return "";
    constexpr SIZE_T kBytes = 1024;
    void* remote = VirtualAllocEx(process, nullptr, kBytes, MEM_COMMIT, PAGE_READWRITE);
    std::string text;
    DWORD_PTR length = 0;
    // The low word of the answer is the text's length and the high word its drawing style, hence
    // LOWORD. A length below kBytes leaves room for the terminator in the lent block.
    if (remote && SendMessageTimeoutA(bar, SB_GETTEXTLENGTHA, part, 0, SMTO_ABORTIFHUNG,
                                      kAnswerMs, &length) &&
        LOWORD(length) < kBytes) {
        DWORD_PTR unused = 0;
        std::vector<char> local(kBytes, 0);
        SIZE_T read = 0;
        // The bar writes at an address that is valid in its own process only, so the text has to
        // be copied over before it can be used here.
        if (SendMessageTimeoutA(bar, SB_GETTEXTA, part, LPARAM(remote), SMTO_ABORTIFHUNG,
                                kAnswerMs, &unused) &&
            ReadProcessMemory(process, remote, local.data(), kBytes, &read))
            text.assign(local.data(), LOWORD(length));
    }
    // Release comes after the copy, and MEM_RELEASE demands a size of 0.
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return text;
}

LRESULT ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    // Stays 0 when the window does not answer, so callers see a timeout as a zero.
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kAnswerMs, &result);
    return LRESULT(result);
}

std::string state(HWND main) {
    std::ostringstream out;
    out << "{\"title\":" << quoted(windowText(main)) << ",\"status\":[";
    HWND status = FindWindowExA(main, nullptr, STATUSCLASSNAMEA, nullptr);
    // Four entries are written even without a status bar, as empty strings, so the array keeps its
    // length.
    for (int part = 0; part < 4; ++part) {
        out << (part ? "," : "") << quoted(status ? statusPart(status, part) : "");
    }
    HWND bar = GetDlgItem(main, kPositionBarId);
    out << "],\"bar\":{\"pos\":" << ask(bar, TBM_GETPOS) << ",\"min\":" << ask(bar, TBM_GETRANGEMIN)
        << ",\"max\":" << ask(bar, TBM_GETRANGEMAX) << ",\"enabled\":" << boolean(IsWindowEnabled(bar))
        << "},\"buttons\":{";
    for (int id = kFirstButtonId; id <= kLastButtonId; ++id) {
        out << (id > kFirstButtonId ? "," : "") << "\"" << id
            << "\":" << boolean(IsWindowEnabled(GetDlgItem(main, id)));
    }
    RECT frame = {};
    GetWindowRect(main, &frame);
    RECT client = {};
    GetClientRect(main, &client);
    // The position bar's bottom and the status bar's top, in the client area.
    RECT barRect = {}, statusRect = {};
    GetWindowRect(bar, &barRect);
    if (status) GetWindowRect(status, &statusRect);
    // GetWindowRect reports screen coordinates; the null source window stands for the screen, and
    // each RECT is converted as two points.
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&barRect), 2);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&statusRect), 2);
    // A client area starts at 0,0, so its right and bottom are its width and height.
    out << "},\"rect\":[" << frame.left << "," << frame.top << "," << frame.right << ","
        << frame.bottom << "],\"client\":[" << client.right << "," << client.bottom
        << "],\"layout\":[" << barRect.bottom << "," << statusRect.top << "],\"topmost\":"
        << boolean(GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_TOPMOST) << "}";
    return out.str();
}

// Carries the wanted caption into the EnumWindows callback and the match back out. The caption is
// borrowed, so its string must outlive the enumeration, as it does in findDialog.
struct DialogSearch {
    const char* caption;
    HWND found;
};

BOOL CALLBACK matchDialog(HWND window, LPARAM argument) {
    auto* search = reinterpret_cast<DialogSearch*>(argument);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    // #32770 is the system's class for dialogs and message boxes. Class and visibility are tested
    // first, so windowText, which may wait on a hung window, is called for visible dialogs only.
    if (std::string(className) == "#32770" && IsWindowVisible(window) &&
        windowText(window) == search->caption) {
        search->found = window;
        // FALSE ends the enumeration, so the first match in EnumWindows order is the one returned.
        return FALSE;
    }
    return TRUE;
}

HWND findDialog(const std::string& caption) {
    DialogSearch search = {caption.c_str(), nullptr};
    EnumWindows(matchDialog, LPARAM(&search));
    return search.found;
}

// Polls find every 20 ms until it gives a non-null handle. The look comes before the clock test,
// so a timeout of 0 still makes one attempt.
template <typename Find>
HWND waitFor(Find find, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (HWND window = find()) return window;
        // Unsigned subtraction keeps the elapsed time right even when the tick count wraps to 0 in
        // between.
        if (GetTickCount() - start >= timeoutMs) return nullptr;
        Sleep(20);
    }
}

// The text of a message box: its static control with id 0xFFFF.
std::string boxText(HWND box) { return windowText(GetDlgItem(box, 0xFFFF)); }

// Reads the live controls rather than any stored setting, so it shows changes that have not been
// confirmed yet.
std::string setupDialogState(HWND dialog) {
    std::ostringstream out;
    out << "{\"priority\":" << ask(GetDlgItem(dialog, 104), TBM_GETPOS)
        << ",\"scale\":" << boolean(IsDlgButtonChecked(dialog, 102) == BST_CHECKED)
        << ",\"edit\":" << quoted(windowText(GetDlgItem(dialog, 103)))
        << ",\"editEnabled\":" << boolean(IsWindowEnabled(GetDlgItem(dialog, 103)))
        << ",\"waveMapper\":" << boolean(IsDlgButtonChecked(dialog, 510) == BST_CHECKED)
        << ",\"directSound\":" << boolean(IsDlgButtonChecked(dialog, 511) == BST_CHECKED) << "}";
    return out.str();
}

// Sets the setup dialog's controls as a user would: a click changes a button.
void setSetupDialog(HWND dialog, int priority, bool scale, const std::string& edit, int radio) {
    HWND slider = GetDlgItem(dialog, 104);
    ask(slider, TBM_SETPOS, TRUE, priority);
    // BM_CLICK toggles the box, so it is clicked only when its state differs from the wanted one.
    if ((IsDlgButtonChecked(dialog, 102) == BST_CHECKED) != scale)
        ask(GetDlgItem(dialog, 102), BM_CLICK);
    ask(GetDlgItem(dialog, 103), WM_SETTEXT, 0, LPARAM(edit.c_str()));
    ask(GetDlgItem(dialog, radio), BM_CLICK);
}

// Gathers candidates for windowCensus. It returns TRUE throughout, since the census needs the full
// list and not just a first match.
BOOL CALLBACK collectWindow(HWND window, LPARAM argument) {
    auto* found = reinterpret_cast<std::vector<HWND>*>(argument);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    if (IsWindowVisible(window) && (std::string(className) == "TARVOLY" ||
                                    std::string(className) == "#32770"))
        found->push_back(window);
    return TRUE;
}

DWORD processOf(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

// The visible top-level windows of the player's class, and the captions of the visible
// boxes and dialogs of the processes that show one (not those of wine's own helpers).
std::string windowCensus() {
    std::vector<HWND> found;
    EnumWindows(collectWindow, LPARAM(&found));
    // The processes are collected in a pass of their own because a dialog may come before its
    // player's window in the list. There is one entry per window, so the size counts windows even
    // when two share a process.
    std::vector<DWORD> players;
    for (HWND window : found) {
        char className[64] = {};
        GetClassNameA(window, className, sizeof className);
        if (std::string(className) == "TARVOLY") players.push_back(processOf(window));
    }
    std::string boxes;
    for (HWND window : found) {
        char className[64] = {};
        GetClassNameA(window, className, sizeof className);
        bool ofPlayer = std::find(players.begin(), players.end(), processOf(window)) !=
                        players.end();
        if (std::string(className) != "TARVOLY" && ofPlayer)
            boxes += (boxes.empty() ? "" : ",") + quoted(windowText(window));
    }
    return "{\"players\":" + std::to_string(players.size()) + ",\"boxes\":[" + boxes + "]}";
}

// menu-text EXE ID: a main-menu item's text as the program's resources hold it.
std::string menuText(const std::string& arguments) {
    auto [id, exe] = numberAndText(arguments);
    // Loading as a data file maps the resources without running any of the program's code.
    HMODULE module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return "null";
    std::string text = "null";
    if (HMENU menu = LoadMenuA(module, MAKEINTRESOURCEA(kMainMenuId))) {
        char item[256] = {};
        // A missing item, or one without text such as a separator, gives 0 and leaves the answer
        // at null.
        if (GetMenuStringA(menu, UINT(id), item, sizeof item, MF_BYCOMMAND) > 0)
            text = quoted(item);
        DestroyMenu(menu);
    }
    FreeLibrary(module);
    return text;
}

// kind indexes kRecentKeys and must be 0 for files or 1 for lists. A key that does not exist gives
// null, as opposed to an array of four nulls for a key without values.
std::string recentValues(int kind) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kRecentKeys[kind], 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "null";
    std::string out = "[";
    for (int i = 0; i < 4; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "File %d", i);
        char value[1024] = {};
        // One byte is held back because a registry string may be stored without its terminator;
        // the zeroed buffer then supplies it.
        DWORD bytes = sizeof value - 1;
        DWORD type = 0;
        bool present = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value),
                                        &bytes) == ERROR_SUCCESS;
        out += std::string(i ? "," : "") + (present ? quoted(value) : "null");
    }
    RegCloseKey(key);
    return out + "]";
}

// The paths of the DLLs loaded in the window's process (which common controls it got).
std::string modules(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
    if (snapshot == INVALID_HANDLE_VALUE) return "null";
    std::string out = "[";
    MODULEENTRY32 module = {};
    // Module32First fails unless the structure's size is filled in beforehand.
    module.dwSize = sizeof module;
    // out holds just the bracket before the first path, so a size above 1 means that a comma is
    // due.
    for (BOOL more = Module32First(snapshot, &module); more; more = Module32Next(snapshot, &module))
        out += (out.size() > 1 ? "," : "") + quoted(module.szExePath);
    CloseHandle(snapshot);
    return out + "]";
}

// Runs one command line; false ends the driver.
bool run(const std::string& line) {
    // For "box 2000 Open file" the verb is "box" and rest is "2000 Open file", which the branch
    // splits further if it needs to.
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    std::string rest;
    std::getline(in >> std::ws, rest);
    auto reply = [](const std::string& value) { std::printf("ok %s\n", value.c_str()); };
    auto fail = [](const std::string& reason) { std::printf("error %s\n", reason.c_str()); };

    // Ends the driver without printing a reply.
    if (verb == "quit") return false;
    if (verb == "hello") {
        reply("true");  // the driver has started
    } else if (verb == "find") {
        // A missing number reads as 0, which means a single look without waiting.
        HWND main = waitFor(mainWindow, DWORD(std::atoi(rest.c_str())));
        main ? reply(std::to_string(reinterpret_cast<uintptr_t>(main))) : fail("no window");
    } else if (verb == "gone") {
        // The test is turned round: waitFor ends on a non-null handle, so the absence of the
        // window is reported as the dummy handle 1, which is only compared with null.
        HWND gone = waitFor([] { return mainWindow() ? nullptr : HWND(1); },
                            DWORD(std::atoi(rest.c_str())));
        gone ? reply("true") : fail("window still there");
    } else if (verb == "census") {
        reply(windowCensus());
    } else if (verb == "menu-text") {
        reply(menuText(rest));
    } else if (verb == "recent") {
        reply(recentValues(std::atoi(rest.c_str())));
    } else if (verb == "forget-recent") {
        // Removes the whole tree, so both keys that recentValues reads go with it. The reply is
        // the same when there was nothing to delete.
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Drevanth");
        reply("true");
    } else if (verb == "box") {
        // box TIMEOUT CAPTION: the text of the message box or dialog so captioned.
        auto [timeout, caption] = numberAndText(rest);
        // caption is a structured binding, which a lambda before C++20 cannot capture by name,
        // hence the initialiser.
        HWND box = waitFor([&, &caption = caption] { return findDialog(caption); }, DWORD(timeout));
        box ? reply(quoted(boxText(box))) : fail("no box " + caption);
    } else if (verb == "answer") {
        // answer BUTTON CAPTION: presses a button of the box or dialog so captioned.
        auto [button, caption] = numberAndText(rest);
        HWND box = findDialog(caption);
        // Posted, not sent, so the driver does not wait for whatever the button sets off. The
        // message takes the form a real click has: id and BN_CLICKED in wParam, the button's
        // handle in lParam.
        if (box) PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                              LPARAM(GetDlgItem(box, int(button))));
        box ? reply("true") : fail("no box " + caption);
    } else if (verb == "setup-state") {
        HWND dialog = findDialog("Setup");
        dialog ? reply(setupDialogState(dialog)) : fail("no setup dialog");
    } else if (verb == "setup-set") {
        // setup-set PRIORITY SCALE(0/1) RADIO(510/511) EDIT
        std::istringstream args(rest);
        int priority = 0, scale = 0, radio = 0;
        args >> priority >> scale >> radio;
        std::string edit;
        std::getline(args >> std::ws, edit);
        HWND dialog = findDialog("Setup");
        if (dialog) setSetupDialog(dialog, priority, scale != 0, edit, radio);
        // The state is read back from the controls after the change, so the reply shows what they
        // took on and not what was asked for.
        dialog ? reply(setupDialogState(dialog)) : fail("no setup dialog");
    } else {
        // The verbs below need the main window, so without one even an unknown verb is answered
        // with "no window".
        HWND main = mainWindow();
        if (!main) {
            fail("no window");
        } else if (verb == "state") {
            reply(state(main));
        } else if (verb == "modules") {
            reply(modules(main));
        } else if (verb == "post") {
            // The reply means that the command was queued, not that the player has handled it;
            // "send" waits for that.
            PostMessageA(main, WM_COMMAND, WPARAM(std::atoi(rest.c_str())), 0);
            reply("true");
        } else if (verb == "send") {
            // send ID [LIMIT]: the command, answered within the time limit (a second, or
            // LIMIT ms, waiting out a freeze to time it) or reported as a freeze.
            std::istringstream args(rest);
            int id = 0;
            DWORD limit = 0;
            args >> id;
            // With a LIMIT the send waits even on a window that the system deems hung; without one
            // limit stays 0, and kAnswerMs applies below.
            UINT flags = args >> limit ? SMTO_NORMAL : SMTO_ABORTIFHUNG;
            DWORD_PTR unused = 0;
            DWORD start = GetTickCount();
            bool answered = SendMessageTimeoutA(main, WM_COMMAND, WPARAM(id), 0, flags,
                                                limit ? limit : kAnswerMs, &unused) != 0;
            answered ? reply(std::to_string(GetTickCount() - start)) : fail("no answer");
        } else if (verb == "message") {
            // message NUMBER WPARAM LPARAM, posted (worker reports, keys)
            std::istringstream args(rest);
            unsigned long message = 0;
            long long wParam = 0, lParam = 0;
            args >> message >> wParam >> lParam;
            PostMessageA(main, UINT(message), WPARAM(wParam), LPARAM(lParam));
            reply("true");
        } else if (verb == "scroll") {
            // scroll CODE [POS]: a position-bar request, as the bar sends it.
            std::istringstream args(rest);
            int code = 0, position = -1;
            args >> code >> position;
            HWND bar = GetDlgItem(main, kPositionBarId);
            // A position of -1 means that none was given, and the bar stays where it is. It is
            // moved before the request is posted, because MAKEWPARAM keeps only 16 bits of a
            // position while the bar holds all of it.
            if (position >= 0) ask(bar, TBM_SETPOS, TRUE, position);
            int wParamPosition = position >= 0 ? position : 0;
            PostMessageA(main, WM_HSCROLL, MAKEWPARAM(code, wParamPosition), LPARAM(bar));
            reply("true");
        } else if (verb == "send-scroll") {
            // send-scroll CODE POS LIMIT: a position-bar request, timed as "send ID LIMIT" is.
            std::istringstream args(rest);
            int code = 0, position = 0;
            DWORD limit = 0;
            args >> code >> position >> limit;
            HWND bar = GetDlgItem(main, kPositionBarId);
            // The position reaches the player through the bar alone; the high word of wParam is 0
            // here.
            ask(bar, TBM_SETPOS, TRUE, position);
            DWORD_PTR unused = 0;
            DWORD start = GetTickCount();
            bool answered = SendMessageTimeoutA(main, WM_HSCROLL, MAKEWPARAM(code, 0), LPARAM(bar),
                                                SMTO_NORMAL, limit, &unused) != 0;
            answered ? reply(std::to_string(GetTickCount() - start)) : fail("no answer");
        } else if (verb == "handover") {
            // handover LIMIT TITLE NAME: the copy-data hand-over, answered when the title
            // shows TITLE (the name opened) within LIMIT ms.
            auto [limit, titleAndName] = numberAndText(rest);
            // The first blank ends TITLE, so TITLE cannot contain one while NAME can: "a.mp3
            // C:\\my music\\a.mp3" splits after the first "a.mp3".
            auto split = titleAndName.find(' ');
            std::string title = titleAndName.substr(0, split);
            std::string name = split == std::string::npos ? "" : titleAndName.substr(split + 1);
            // The count includes the terminating NUL. WM_COPYDATA must be sent, not posted, since
            // the block is only valid during the call.
            COPYDATASTRUCT block = {kHandOverTag, DWORD(name.size() + 1),
                                    const_cast<char*>(name.c_str())};
            DWORD_PTR unused = 0;
            DWORD start = GetTickCount();
            SendMessageTimeoutA(main, WM_COPYDATA, 0, LPARAM(&block), SMTO_NORMAL, UINT(limit),
                                &unused);
            // The result of the send is not consulted; the title alone decides whether the
            // hand-over worked.
            HWND shown = waitFor([&] { return windowText(main) == title ? main : nullptr; },
                                 DWORD(limit));
            shown ? reply(std::to_string(GetTickCount() - start)) : fail("no answer");
        } else if (verb == "ping-while-title") {
            // ping-while-title LIMIT TITLE: WM_NULL sent again and again while the title
            // is TITLE (for LIMIT ms at most): how many answered, the 99th percentile
            // and the slowest answer in ms.
            auto [limit, title] = numberAndText(rest);
            std::vector<DWORD> answers;
            DWORD start = GetTickCount();
            while (windowText(main) == title && GetTickCount() - start < DWORD(limit)) {
                DWORD sent = GetTickCount();
                DWORD_PTR unused = 0;
                // A ping without an answer ends the run and is not counted.
                if (!SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, DWORD(limit), &unused))
                    break;
                answers.push_back(GetTickCount() - sent);
                Sleep(5);
            }
            std::sort(answers.begin(), answers.end());
            size_t n = answers.size();
            // With 200 sorted answers the index is 198, the second slowest; with a single one it
            // is 0.
            DWORD p99 = n ? answers[std::min(n - 1, n * 99 / 100)] : 0;
            reply("[" + std::to_string(n) + "," + std::to_string(p99) + "," +
                  std::to_string(n ? answers.back() : 0) + "]");
        } else if (verb == "copydata") {
            COPYDATASTRUCT block = {kHandOverTag, DWORD(rest.size() + 1),
                                    const_cast<char*>(rest.c_str())};
            DWORD_PTR result = 0;
            // answered tells whether the window replied within 5 seconds, result what it replied;
            // the latter goes back to the test.
            bool answered = SendMessageTimeoutA(main, WM_COPYDATA, 0, LPARAM(&block),
                                                SMTO_ABORTIFHUNG, 5000, &result) != 0;
            answered ? reply(std::to_string(result)) : fail("no answer");
        } else if (verb == "place") {
            // place ID: where a control of the window is on the screen.
            RECT place = {};
            // A control that does not exist leaves the rectangle at zeros.
            GetWindowRect(GetDlgItem(main, std::atoi(rest.c_str())), &place);
            reply("[" + std::to_string(place.left) + "," + std::to_string(place.top) + "," +
                  std::to_string(place.right) + "," + std::to_string(place.bottom) + "]");
        } else if (verb == "close") {
            PostMessageA(main, WM_CLOSE, 0, 0);
            reply("true");
        } else {
            fail("unknown command " + verb);
        }
    }
    std::fflush(stdout);
    return true;
}

}  // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        // The C++ stream may hand over the carriage return of a CRLF line, which would otherwise
        // end up in the last argument.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!run(line)) break;
        // Output to a pipe is buffered, so the answer has to be pushed out before the next read
        // blocks, or both sides would wait for each other.
        std::fflush(stdout);
    }
    return 0;
}
