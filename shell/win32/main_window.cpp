// SPDX-License-Identifier: MIT
#include "shell/win32/main_window.h"

#include <windows.h>

#include <commctrl.h>
#include <imm.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <vector>

#include "platform/message_box.h"
#include "platform/win32/wide_text.h"
#include "player/mci_media.h"
#include "player/player_messages.h"
#include "resources/resource.h"
#include "shell/list_read.h"
#include "shell/open_request.h"
#include "shell/player.h"
#include "shell/shell_messages.h"
#include "shell/win32/image_button.h"
#include "shell/win32/recent_menu.h"
#include "shell/win32/setup_dialog.h"
#include "shell/win32/window_dpi.h"
#include "shell/win32/window_placement.h"

namespace {

// The layout at 96 DPI, scaled to the window's DPI.
constexpr int kFirstButton = IDC_PLAY;
constexpr int kButtonCount = 7;
constexpr int kButtonX[kButtonCount] = {5, 32, 59, 92, 119, 152, 179};
constexpr int kButtonY = 2;
constexpr int kButtonSize = 25;
// What a screen reader says of each button: its text, which the button does not draw.
constexpr const wchar_t* kButtonNames[kButtonCount] = {L"Play", L"Pause", L"Stop", L"Step back",
                                                       L"Step forward", L"Exit", L"Setup"};
constexpr RECT kPositionBar = {5, 30, 268, 60};
constexpr int kStatusParts = 4;
constexpr int kStatusEdges[kStatusParts] = {68, 213, 273, -1};
constexpr SIZE kClientSize = {274, 99};
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_ACCEPTFILES | WS_EX_CONTROLPARENT;
// The settings keys of the window's last place.
constexpr const char* kWindowX = "WindowX";
constexpr const char* kWindowY = "WindowY";
constexpr int32_t kNoPosition = INT32_MIN;
constexpr int kRecentFilesPosition = 5;
constexpr int kRecentListsPosition = 6;
// Posted to itself for the player's work from the message loop; wParam: what.
constexpr UINT kRunLaterMessage = WM_APP + 1;
// The timers of the player's work for later: this plus what.
constexpr UINT_PTR kRunLaterTimer = 1;

// The messages the window acts on; all others go to the default procedure.
struct MessageHandler {
    UINT message;
    LRESULT (MainWindow::*handle)(WPARAM, LPARAM);
};
const MessageHandler kMessageHandlers[] = {
    {WM_CREATE, &MainWindow::onCreate},
    {WM_DESTROY, &MainWindow::onDestroy},
    {WM_CLOSE, &MainWindow::onClose},
    {WM_DRAWITEM, &MainWindow::onDrawItem},
    {WM_KEYDOWN, &MainWindow::onKeyDown},
    {WM_COMMAND, &MainWindow::onCommand},
    {WM_HSCROLL, &MainWindow::onHScroll},
    {WM_CTLCOLORSTATIC, &MainWindow::onCtlColorStatic},
    {WM_CONTEXTMENU, &MainWindow::onContextMenu},
    {WM_DROPFILES, &MainWindow::onDropFiles},
    {MM_MCINOTIFY, &MainWindow::onMciNotify},
    {WM_PLAYER_POSITION, &MainWindow::onPosition},
    {WM_PLAYER_SEEKDONE, &MainWindow::onSeekDone},
    {WM_PLAYER_FINISHED, &MainWindow::onFinished},
    {WM_PLAYER_OPENED, &MainWindow::onOpened},
    {WM_PLAYER_JOINED, &MainWindow::onJoined},
    {WM_PLAYER_HEARD, &MainWindow::onHeard},
    {WM_LIST_READ, &MainWindow::onListRead},
    {WM_APPCOMMAND, &MainWindow::onAppCommand},
    {WM_HOTKEY, &MainWindow::onHotKey},
    {WM_COPYDATA, &MainWindow::onCopyData},
    {WM_ENDSESSION, &MainWindow::onEndSession},
    {WM_SIZE, &MainWindow::onSize},
    {WM_DPICHANGED, &MainWindow::onDpiChanged},
    {WM_GETDPISCALEDSIZE, &MainWindow::onGetDpiScaledSize},
    {WM_SETTINGCHANGE, &MainWindow::onSettingChange},
    {WM_SYSCOLORCHANGE, &MainWindow::onSysColorChange},
    {kRunLaterMessage, &MainWindow::onRunLater},
    {WM_TIMER, &MainWindow::onTimer},
    {WM_POWERBROADCAST, &MainWindow::onPowerBroadcast},
    {WM_DEVICECHANGE, &MainWindow::onDeviceChange},
    {WM_MOUSEWHEEL, &MainWindow::onMouseWheel},
};

struct CommandHandler {
    int id;
    void (Player::*handle)();
};
const CommandHandler kCommandHandlers[] = {
    {IDC_PLAY, &Player::playCommand},       {IDC_PAUSE, &Player::pauseCommand},
    {IDC_STOP, &Player::stopCommand},       {IDC_BACK, &Player::stepBack},
    {IDC_FORWARD, &Player::stepForward},    {IDC_EXIT, &Player::exitProgram},
    {IDM_REPEAT, &Player::toggleRepeat},
    {IDM_PROPERTIES, &Player::showProperties},
    {IDM_NEXT_IN_LIST, &Player::nextInList}, {IDM_PREVIOUS_IN_LIST, &Player::previousInList},
    {IDK_VOLUME_UP, &Player::volumeUp},     {IDK_VOLUME_DOWN, &Player::volumeDown},
    {IDT_PREVIOUS, &Player::previousTrackCommand}, {IDT_PLAY_PAUSE, &Player::playPauseCommand},
    {IDT_NEXT, &Player::nextInList},
};

// Shortcut keys and the commands they give.
struct KeyCommand {
    WPARAM key;
    int command;
};
const KeyCommand kKeyCommands[] = {
    {VK_SPACE, IDC_PLAY}, {VK_LEFT, IDC_BACK}, {VK_RIGHT, IDC_FORWARD}, {'P', IDC_PAUSE},
    {'S', IDC_STOP},      {'Q', IDC_EXIT},     {'X', IDC_EXIT},    {VK_UP, IDK_VOLUME_UP},
    {VK_DOWN, IDK_VOLUME_DOWN},
};

// The command ids of the player's commands, in the order of PlayerView::Command.
constexpr int kCommandIds[] = {IDC_PLAY, IDC_PAUSE,      IDC_STOP,         IDM_REPEAT,
                               IDC_BACK, IDC_FORWARD,    IDM_PROPERTIES,   IDM_NEXT_IN_LIST,
                               IDM_PREVIOUS_IN_LIST};

int commandId(PlayerView::Command command) { return kCommandIds[static_cast<int>(command)]; }

// The position bar's requests, as the player knows them.
Player::BarRequest barRequestOf(int code) {
    switch (code) {
    case TB_LINEUP:
    case TB_LINEDOWN:
    case TB_PAGEUP:
    case TB_PAGEDOWN:
        return Player::BarRequest::kLineOrPage;
    case TB_THUMBPOSITION:
        return Player::BarRequest::kThumbPosition;
    case TB_THUMBTRACK:
        return Player::BarRequest::kThumbTrack;
    case TB_ENDTRACK:
        return Player::BarRequest::kEndTrack;
    default:  // TB_TOP, TB_BOTTOM
        return Player::BarRequest::kOther;
    }
}

const KeyCommand* findKey(WPARAM key) {
    for (const KeyCommand& entry : kKeyCommands) {
        if (entry.key == key) return &entry;
    }
    return nullptr;
}

bool isRecentCommand(int id) {
    return (id >= IDM_RECENT_FILES && id < IDM_RECENT_FILES + Player::kRecentEntries) ||
           (id >= IDM_RECENT_LISTS && id < IDM_RECENT_LISTS + Player::kRecentEntries);
}

// What a process of lower integrity (a second copy or Explorer, when this one runs
// elevated) may still send the window: the hand-over and drops (0x0049 is the message
// a drop copies its data with).
constexpr UINT kMessagesFromBelow[] = {WM_COPYDATA, WM_DROPFILES, 0x0049};

// Only an elevated window needs them let through; opened always, they would let any
// sandboxed process of low integrity name files for this one to open.
bool runsElevated() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    bool elevated =
        GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
        elevation.TokenIsElevated != 0;
    CloseHandle(token);
    return elevated;
}

void registerClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSW windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_TARVOLY));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = MainWindow::kClassName;
    RegisterClassW(&windowClass);
}

}  // namespace

MainWindow::MainWindow() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    registerClass(instance, &MainWindow::windowProc);
    // Version 6 of the common controls registers only the classes asked for.
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
    menu_ = LoadMenuW(instance, MAKEINTRESOURCEW(IDR_MAINMENU));
}

void MainWindow::create(Player& player, Settings& settings, SettingsStore& settingsStore) {
    player_ = &player;
    settings_ = &settings;
    settingsStore_ = &settingsStore;
    CreateWindowExW(kExStyle, kClassName, L"", kStyle, 200, 5, 280, 124, nullptr, nullptr,
                    GetModuleHandleW(nullptr), this);
    if (runsElevated()) {
        for (UINT message : kMessagesFromBelow)
            ChangeWindowMessageFilterEx(window_, message, MSGFLT_ALLOW, nullptr);
    }
    taskbar_.allowMessages(window_);
    messageTarget_ = std::make_shared<platform::WindowMessageTarget>(window_);
    createButtons();
    // The keys are the player's shortcuts, not text: no input method takes them.
    ImmAssociateContextEx(window_, nullptr, IACE_CHILDREN);
    ImmAssociateContextEx(window_, nullptr, 0);
    layOut(window_dpi::of(window_));
    fitWindow();
}

// The window's outer size from its client size, with the frame and caption the system
// draws now.
void MainWindow::fitWindow() {
    SIZE outer = outerSizeAt(dpi_);
    SetWindowPos(window_, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE MainWindow::outerSizeAt(UINT dpi) const {
    return window_dpi::outerSize(
        {window_dpi::scaled(kClientSize.cx, dpi), window_dpi::scaled(kClientSize.cy, dpi)},
        kStyle, kExStyle, dpi);
}

// The controls and the status bar's font at dpi; the window's own size is the caller's.
void MainWindow::layOut(UINT dpi) {
    dpi_ = dpi;
    auto scaled = [dpi](int length) { return window_dpi::scaled(length, dpi); };
    for (int i = 0; i < kButtonCount; ++i) {
        MoveWindow(buttons_[i], scaled(kButtonX[i]), scaled(kButtonY), scaled(kButtonSize),
                   scaled(kButtonSize), TRUE);
    }
    MoveWindow(positionBar_, scaled(kPositionBar.left), scaled(kPositionBar.top),
               scaled(kPositionBar.right - kPositionBar.left),
               scaled(kPositionBar.bottom - kPositionBar.top), TRUE);
    HFONT font = window_dpi::statusFont(dpi);
    if (font) {
        SendMessageW(statusBar_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (statusFont_) DeleteObject(statusFont_);
        statusFont_ = font;
    }
    int edges[kStatusParts];
    for (int i = 0; i < kStatusParts; ++i)
        edges[i] = kStatusEdges[i] < 0 ? -1 : scaled(kStatusEdges[i]);
    SendMessageW(statusBar_, SB_SETPARTS, kStatusParts, reinterpret_cast<LPARAM>(edges));
    SendMessageW(statusBar_, WM_SIZE, 0, 0);
}

void MainWindow::show(int showState) {
    POINT last = {int32_t(settingsStore_->readNumber(kWindowX, kNoPosition)),
                  int32_t(settingsStore_->readNumber(kWindowY, kNoPosition))};
    PlaceWindow(window_, last, last.x != kNoPosition && last.y != kNoPosition);
    placed_ = windowCorner();
    ShowWindow(window_, showState);
    UpdateWindow(window_);
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

MainWindow::~MainWindow() {
    if (menu_) DestroyMenu(menu_);
}

void MainWindow::createButtons() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    for (int i = 0; i < kButtonCount; ++i) {
        buttons_[i] = CreateWindowExW(0, L"BUTTON", kButtonNames[i],
                                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW,
                                      kButtonX[i], kButtonY, kButtonSize, kButtonSize, window_,
                                      reinterpret_cast<HMENU>(INT_PTR(kFirstButton + i)),
                                      instance, nullptr);
    }
}

HWND MainWindow::button(int id) const {
    int index = id - kFirstButton;
    return index >= 0 && index < kButtonCount ? buttons_[index] : nullptr;
}

HMENU MainWindow::recentPopup(const RecentList& list) const {
    int position = list.kind() == RecentList::kLists ? kRecentListsPosition : kRecentFilesPosition;
    return GetSubMenu(GetSubMenu(menu_, 0), position);
}

// ---- the message loop ----

int MainWindow::runMessageLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (routeKeyToWindow(message) || routeWheelToWindow(message)) continue;
        // Tab moves between the buttons and the bar; the other keys are the shortcuts.
        if (message.message == WM_KEYDOWN && message.wParam == VK_TAB &&
            IsDialogMessageW(window_, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

// Clicking a control gives it the keyboard focus; the shortcuts must still work then.
// The position bar keeps its own arrow keys.
bool MainWindow::routeKeyToWindow(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.hwnd == window_ || !window_ ||
        GetParent(message.hwnd) != window_ || !findKey(message.wParam))
        return false;
    if (message.hwnd == positionBar_ && (message.wParam == VK_LEFT || message.wParam == VK_RIGHT))
        return false;
    // A button reached with Tab is pressed with Space, as any button.
    if (message.wParam == VK_SPACE && message.hwnd != positionBar_) return false;
    SendMessageW(window_, WM_KEYDOWN, message.wParam, message.lParam);
    return true;
}

// The wheel over any part of the window is the volume's, also over the position bar,
// which would otherwise move.
bool MainWindow::routeWheelToWindow(const MSG& message) {
    if (message.message != WM_MOUSEWHEEL || message.hwnd == window_ || !window_ ||
        GetParent(message.hwnd) != window_)
        return false;
    SendMessageW(window_, WM_MOUSEWHEEL, message.wParam, message.lParam);
    return true;
}

// ---- the window procedure ----

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam,
                                        LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* creation = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<MainWindow*>(creation->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    return self->dispatch(message, wParam, lParam);
}

LRESULT MainWindow::dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == taskbar_.createdMessage() && message != 0) return onTaskbarButtonCreated();
    for (const MessageHandler& entry : kMessageHandlers) {
        if (entry.message == message)
            return (this->*entry.handle)(wParam, lParam);
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

LRESULT MainWindow::onCreate(WPARAM wParam, LPARAM lParam) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    positionBar_ = CreateWindowExW(
        0, TRACKBAR_CLASSW, L"Position",  // the name a screen reader gives it
        WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_TABSTOP | TBS_ENABLESELRANGE | TBS_AUTOTICKS,
        kPositionBar.left, kPositionBar.top, kPositionBar.right - kPositionBar.left,
        kPositionBar.bottom - kPositionBar.top, window_,
        reinterpret_cast<HMENU>(INT_PTR(IDC_POSITION)), instance, nullptr);
    statusBar_ = CreateStatusWindowW(WS_CHILD | WS_VISIBLE,
                                     platform::toWide(shell_messages::kNoFile).c_str(), window_, 0);
    barBrush_ = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    return DefWindowProcW(window_, WM_CREATE, wParam, lParam);
}

// Where the window was last, kept only once the user has moved it.
void MainWindow::keepPlace() {
    POINT corner = windowCorner();
    if (IsIconic(window_) || (corner.x == placed_.x && corner.y == placed_.y)) return;
    settingsStore_->write(kWindowX, std::to_string(corner.x));
    settingsStore_->write(kWindowY, std::to_string(corner.y));
}

POINT MainWindow::windowCorner() const {
    RECT rect = {};
    GetWindowRect(window_, &rect);
    return {rect.left, rect.top};
}

LRESULT MainWindow::onDestroy(WPARAM, LPARAM) {
    keepPlace();
    mediaKeys_.unregister();
    deviceWatch_.stop();
    if (barBrush_) DeleteObject(barBrush_);
    barBrush_ = nullptr;
    if (statusFont_) DeleteObject(statusFont_);
    statusFont_ = nullptr;
    PostQuitMessage(0);
    return 0;
}

LRESULT MainWindow::onClose(WPARAM, LPARAM) {
    player_->exitProgram();
    return 0;
}

LRESULT MainWindow::onDrawItem(WPARAM, LPARAM lParam) {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item.CtlType != ODT_BUTTON) return 0;
    return DrawImageButton(item, IDB_BUTTONS, kFirstButton, window_dpi::wholeMultiple(dpi_));
}

LRESULT MainWindow::onKeyDown(WPARAM key, LPARAM) {
    if (const KeyCommand* entry = findKey(key))
        SendMessageW(window_, WM_COMMAND, entry->command, 0);
    return 0;
}

LRESULT MainWindow::onCommand(WPARAM wParam, LPARAM lParam) {
    int id = LOWORD(wParam);
    // A clicked button keeps no focus, or a disabled one would swallow the shortcuts.
    if (lParam != 0 && button(id) == reinterpret_cast<HWND>(lParam)) SetFocus(window_);
    if (isRecentCommand(id)) {
        bool lists = id >= IDM_RECENT_LISTS;
        player_->openRecent(lists, id - (lists ? IDM_RECENT_LISTS : IDM_RECENT_FILES));
        return 0;
    }
    if (id == IDC_SETUP) {
        RunSetupDialog(window_, *settings_, *settingsStore_);
        return 0;
    }
    for (const CommandHandler& entry : kCommandHandlers) {
        if (entry.id == id) {
            (player_->*entry.handle)();
            break;
        }
    }
    return 0;
}

LRESULT MainWindow::onHScroll(WPARAM wParam, LPARAM lParam) {
    if (reinterpret_cast<HWND>(lParam) == positionBar_)
        player_->positionBarRequest(barRequestOf(LOWORD(wParam)));
    return 0;
}

LRESULT MainWindow::onCtlColorStatic(WPARAM, LPARAM lParam) {
    if (reinterpret_cast<HWND>(lParam) != positionBar_) return 0;
    return reinterpret_cast<LRESULT>(barBrush_);
}

// A right click, Shift+F10 or the menu key: the menu's first popup at the pointer, or
// below the window's top left corner when the keyboard asked.
LRESULT MainWindow::onContextMenu(WPARAM, LPARAM lParam) {
    POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (at.x == -1 && at.y == -1) {
        at = {0, 0};
        ClientToScreen(window_, &at);
    }
    TrackPopupMenu(GetSubMenu(menu_, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, window_,
                   nullptr);
    return 0;
}

// The files of a drop open and play as a hand-over does.
LRESULT MainWindow::onDropFiles(WPARAM wParam, LPARAM) {
    auto drop = reinterpret_cast<HDROP>(wParam);
    std::vector<std::string> names;
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        UINT length = DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(size_t(length) + 1, L'\0');
        if (length == 0 || DragQueryFileW(drop, i, name.data(), length + 1) != length) continue;
        name.resize(length);
        names.push_back(platform::toUtf8(name));
    }
    DragFinish(drop);
    player_->openAndPlay(std::move(names));
    return 0;
}

LRESULT MainWindow::onMciNotify(WPARAM code, LPARAM device) {
    player_->mediaNotify(code, device);
    return 0;
}

LRESULT MainWindow::onPosition(WPARAM position, LPARAM run) {
    player_->positionReport(position, run);
    return 0;
}

LRESULT MainWindow::onSeekDone(WPARAM number, LPARAM run) {
    player_->seekDone(number, run);
    return 0;
}

LRESULT MainWindow::onFinished(WPARAM reason, LPARAM run) {
    player_->playFinished(reason, run);
    return 0;
}

LRESULT MainWindow::onOpened(WPARAM succeeded, LPARAM run) {
    player_->opened(succeeded, run);
    return 0;
}

LRESULT MainWindow::onJoined(WPARAM, LPARAM run) {
    player_->joined(run);
    return 0;
}

LRESULT MainWindow::onHeard(WPARAM delayMs, LPARAM run) {
    player_->heard(delayMs, run);
    return 0;
}

LRESULT MainWindow::onListRead(WPARAM, LPARAM read) {
    player_->listRead(read);
    return 0;
}

// A media key is ours (TRUE); other commands go on to the default procedure.
LRESULT MainWindow::onAppCommand(WPARAM wParam, LPARAM lParam) {
    if (MediaKeys::appCommand(*player_, lParam)) return TRUE;
    return DefWindowProcW(window_, WM_APPCOMMAND, wParam, lParam);
}

LRESULT MainWindow::onHotKey(WPARAM id, LPARAM) {
    MediaKeys::hotKey(*player_, id);
    return 0;
}

// A second copy's names; the window comes forward, as that copy lets it.
LRESULT MainWindow::onCopyData(WPARAM, LPARAM lParam) {
    const auto* block = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    std::vector<std::string> names;
    if (!block ||
        !open_request::namesFromCopyData(block->dwData, block->lpData, block->cbData, names))
        return FALSE;
    // Opened from the message loop, after the sender is released.
    player_->handOver(std::move(names), block->dwData == open_request::kTogetherHandOverTag);
    if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
    SetForegroundWindow(window_);
    return TRUE;
}

// The status bar keeps to the bottom.
LRESULT MainWindow::onSize(WPARAM, LPARAM) {
    if (statusBar_) SendMessageW(statusBar_, WM_SIZE, 0, 0);
    return 0;
}

// Asked before a move to a monitor of another scaling: the client area scales, the frame
// the system draws does not, so the size is worked out rather than scaled as a whole
// (which would leave the client area a few pixels off).
LRESULT MainWindow::onGetDpiScaledSize(WPARAM dpi, LPARAM size) {
    *reinterpret_cast<SIZE*>(size) = outerSizeAt(UINT(dpi));
    return TRUE;
}

// Moved to a monitor of another scaling, or its scaling changed: the controls follow,
// and the window takes the size and place the system suggests.
LRESULT MainWindow::onDpiChanged(WPARAM wParam, LPARAM lParam) {
    layOut(LOWORD(wParam));
    taskbar_.setDpi(dpi_);
    const auto* suggested = reinterpret_cast<const RECT*>(lParam);
    SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window_, nullptr, TRUE);
    return 0;
}

// Other fonts or frame sizes (the text size of the accessibility settings): the status
// bar's font follows, and the window keeps its client size.
LRESULT MainWindow::onSettingChange(WPARAM what, LPARAM lParam) {
    if (what == SPI_SETNONCLIENTMETRICS) {
        layOut(dpi_);
        fitWindow();
    }
    return DefWindowProcW(window_, WM_SETTINGCHANGE, what, lParam);
}

// Other system colours (high contrast on or off): the bar's brush is made again, and
// the common controls hear of it, which they do only from their parent.
LRESULT MainWindow::onSysColorChange(WPARAM wParam, LPARAM lParam) {
    if (barBrush_) DeleteObject(barBrush_);
    barBrush_ = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    SendMessageW(statusBar_, WM_SYSCOLORCHANGE, wParam, lParam);
    SendMessageW(positionBar_, WM_SYSCOLORCHANGE, wParam, lParam);
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return DefWindowProcW(window_, WM_SYSCOLORCHANGE, wParam, lParam);
}

// Stored once more before the session ends: the process may end without another message.
// The Restart Manager (an installer that replaces a file in use) closes it as Exit does.
LRESULT MainWindow::onEndSession(WPARAM ending, LPARAM how) {
    if (!ending) return 0;
    player_->sessionEnding();
    if (how & ENDSESSION_CLOSEAPP) player_->exitProgram();
    return 0;
}

LRESULT MainWindow::onRunLater(WPARAM what, LPARAM) {
    player_->runLater(static_cast<Later>(what));
    return 0;
}

LRESULT MainWindow::onTimer(WPARAM timer, LPARAM) {
    if (timer < kRunLaterTimer) return 0;
    KillTimer(window_, timer);
    player_->runLater(static_cast<Later>(timer - kRunLaterTimer));
    return 0;
}

// Sent on every resume from sleep, whoever woke the system.
LRESULT MainWindow::onPowerBroadcast(WPARAM event, LPARAM) {
    if (event == PBT_APMRESUMEAUTOMATIC) player_->powerResumed();
    return TRUE;
}

// The device of the file that plays is going: the player lets go of the file first,
// then the watch of its handle, and the removal may go on.
LRESULT MainWindow::onDeviceChange(WPARAM event, LPARAM data) {
    if (deviceWatch_.isRemoval(event, data)) player_->deviceRemoved();
    return TRUE;
}

LRESULT MainWindow::onTaskbarButtonCreated() {
    taskbar_.attach(window_, dpi_);
    return 0;
}

LRESULT MainWindow::onMouseWheel(WPARAM wParam, LPARAM) {
    player_->wheelTurned(GET_WHEEL_DELTA_WPARAM(wParam));
    return 0;
}

// ---- what the player shows ----

void MainWindow::setTitle(const std::string& text) {
    SetWindowTextW(window_, platform::toWide(text).c_str());
}

void MainWindow::setStatus(StatusPart part, const char* text) {
    SendMessageW(statusBar_, SB_SETTEXTW, static_cast<WPARAM>(part),
                 reinterpret_cast<LPARAM>(platform::toWide(text).c_str()));
}

void MainWindow::enableCommand(Command command, bool enabled) {
    int id = commandId(command);
    EnableMenuItem(menu_, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    if (HWND control = button(id)) {
        if (!enabled && GetFocus() == control) SetFocus(window_);
        EnableWindow(control, enabled);
    }
}

void MainWindow::checkCommand(Command command, bool checked) {
    CheckMenuItem(menu_, commandId(command), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void MainWindow::showRecent(RecentList& list) { RebuildRecentMenu(list, recentPopup(list)); }

void MainWindow::showProgress(Progress progress, uint32_t position, uint32_t length) {
    taskbar_.show(progress, position, length);
}

bool MainWindow::showBox(const std::string& text, const std::string& caption, BoxIcon icon) {
    static constexpr unsigned kFlags[] = {platform::kBoxIconError, platform::kBoxIconWarning,
                                          platform::kBoxIconInformation,
                                          platform::kBoxYesNo | platform::kBoxIconWarning};
    return platform::showMessageBox(window_, text.c_str(), caption.c_str(), kFlags[int(icon)]) !=
           platform::kAnswerNo;
}

// Now: a message to itself; later: a one-shot timer (a timer set again only moves).
void MainWindow::runLater(Later what, uint32_t delayMs) {
    if (delayMs == 0)
        PostMessageW(window_, kRunLaterMessage, static_cast<WPARAM>(what), 0);
    else
        SetTimer(window_, kRunLaterTimer + static_cast<UINT_PTR>(what), delayMs, nullptr);
}

void MainWindow::close() { DestroyWindow(window_); }

// The media keys are hot keys, taken from every other program while they are held: only
// while there is something to control. Media control's media holds its device itself.
void MainWindow::useMedia(MediaUse use, const std::string& name) {
    if (use == MediaUse::kNone)
        mediaKeys_.unregister();
    else
        mediaKeys_.registerFor(window_);
    if (use == MediaUse::kPlaying && !IsMciMedia(name.c_str()))
        deviceWatch_.watch(window_, name);
    else
        deviceWatch_.stop();
}

int MainWindow::barPosition() const {
    return static_cast<int>(SendMessageW(positionBar_, TBM_GETPOS, 0, 0));
}

void MainWindow::setBarPosition(int position) {
    SendMessageW(positionBar_, TBM_SETPOS, TRUE, position);
}

void MainWindow::prepareBar(uint32_t length, uint32_t page) {
    SendMessageW(positionBar_, TBM_SETRANGEMIN, FALSE, 0);
    setBarRange(length, page);
    SendMessageW(positionBar_, TBM_SETPOS, TRUE, 0);
    EnableWindow(positionBar_, TRUE);
}

void MainWindow::setBarRange(uint32_t length, uint32_t page) {
    SendMessageW(positionBar_, TBM_SETRANGEMAX, FALSE, static_cast<LPARAM>(length));
    // A file shorter than 16 frames still gets a tick per frame, never a step of 0.
    SendMessageW(positionBar_, TBM_SETTICFREQ, length / 16 ? length / 16 : 1, 0);
    SendMessageW(positionBar_, TBM_SETLINESIZE, 0, static_cast<LPARAM>(page));
}

void MainWindow::disableBar() {
    SendMessageW(positionBar_, TBM_CLEARTICS, FALSE, 0);
    SendMessageW(positionBar_, TBM_SETPOS, TRUE, 0);
    EnableWindow(positionBar_, FALSE);
}
