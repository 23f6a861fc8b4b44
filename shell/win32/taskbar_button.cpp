// SPDX-License-Identifier: MIT
#include "shell/win32/taskbar_button.h"

#include <shobjidl.h>

#include "platform/win32/wide_text.h"
#include "resources/resource.h"
#include "shell/shell_messages.h"
#include "shell/win32/gdi_object.h"
#include "shell/win32/window_dpi.h"

namespace {

using Progress = PlayerView::Progress;

// The taskbar's states, in the order of PlayerView::Progress.
constexpr TBPFLAG kStates[] = {TBPF_NOPROGRESS, TBPF_NORMAL, TBPF_PAUSED};
// The button strip's cells these buttons take their pictures from.
constexpr int kPlayCell = 0;
constexpr int kPauseCell = 1;
constexpr int kBackCell = 3;
constexpr int kForwardCell = 4;
// Thumbnail buttons are 16 pixels at 96 DPI.
constexpr int kButtonSize = 16;

// The cell of the button strip as a white silhouette of size pixels, drawn from the
// cell's mask (black where the picture is): the thumbnail's toolbar is dark.
HICON silhouette(int cell, int size) {
    GdiObject strip(LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_BUTTONS)));
    BITMAP info;
    if (!strip || !GetObjectW(strip.get(), sizeof info, &info)) return nullptr;
    int s = info.bmHeight / 2;
    BITMAPINFO format = {};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    GdiObject colour(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    GdiObject mask(CreateBitmap(size, size, 1, 1, nullptr));
    HDC source = CreateCompatibleDC(nullptr);
    HDC target = CreateCompatibleDC(nullptr);
    HICON icon = nullptr;
    if (colour && mask && bits && source && target) {
        HGDIOBJ sourceBefore = SelectObject(source, strip.get());
        HGDIOBJ targetBefore = SelectObject(target, colour.get());
        SetStretchBltMode(target, COLORONCOLOR);
        StretchBlt(target, 0, 0, size, size, source, cell * s, s + 1, s, s, SRCCOPY);
        GdiFlush();
        auto* pixels = static_cast<uint32_t*>(bits);
        for (int i = 0; i < size * size; ++i) pixels[i] = (pixels[i] & 0xFFFFFF) ? 0 : 0xFFFFFFFF;
        SelectObject(source, sourceBefore);
        SelectObject(target, targetBefore);
        ICONINFO parts = {TRUE, 0, 0, static_cast<HBITMAP>(mask.get()),
                          static_cast<HBITMAP>(colour.get())};
        icon = CreateIconIndirect(&parts);
    }
    if (source) DeleteDC(source);
    if (target) DeleteDC(target);
    return icon;
}

// A button of the thumbnail and the picture and tooltip it has now.
struct ThumbButtonLook {
    UINT id;
    int cell;
    const char* tip;
};

}  // namespace

TaskbarButton::TaskbarButton() : createdMessage_(RegisterWindowMessageW(L"TaskbarButtonCreated")) {}

TaskbarButton::~TaskbarButton() {
    if (list_) list_->Release();
    if (comStarted_) CoUninitialize();
}

// The thumbnail's clicks come as WM_COMMAND from Explorer, which runs below an
// elevated window.
void TaskbarButton::allowMessages(HWND window) const {
    if (createdMessage_)
        ChangeWindowMessageFilterEx(window, createdMessage_, MSGFLT_ALLOW, nullptr);
    ChangeWindowMessageFilterEx(window, WM_COMMAND, MSGFLT_ALLOW, nullptr);
}

// Made again each time the button is: a restarted Explorer knows nothing of the last.
void TaskbarButton::attach(HWND window, UINT dpi) {
    window_ = window;
    dpi_ = dpi;
    if (list_) list_->Release();
    list_ = nullptr;
    if (!createList()) return;
    showState();
    showButtons(true);
}

bool TaskbarButton::createList() {
    if (!comStarted_) {
        HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        comStarted_ = SUCCEEDED(started);
        if (!comStarted_ && started != RPC_E_CHANGED_MODE) return false;
    }
    ITaskbarList3* list = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ITaskbarList3, reinterpret_cast<void**>(&list))))
        return false;
    if (FAILED(list->HrInit())) {
        list->Release();
        return false;
    }
    list_ = list;
    return true;
}

void TaskbarButton::show(Progress progress, uint32_t position, uint32_t length) {
    bool changed = progress != progress_;
    bool playingChanged = (progress == Progress::kPlaying) != (progress_ == Progress::kPlaying);
    bool moved = position != position_ || length != length_;
    progress_ = progress;
    position_ = position;
    length_ = length;
    if (!list_) return;
    if (changed) {
        showState();
    } else if (moved && progress != Progress::kNone && !failed_) {
        list_->SetProgressValue(window_, position_, length_);
    }
    if (playingChanged) showButtons(false);
}

void TaskbarButton::showFailure(bool shown) {
    failed_ = shown;
    if (list_) showState();
}

// A value given without progress would show it; a failure shows over the whole
// button when nothing played.
void TaskbarButton::showState() {
    bool progress = progress_ != Progress::kNone && length_ > 0;
    list_->SetProgressState(window_, failed_ ? TBPF_ERROR : kStates[int(progress_)]);
    if (progress)
        list_->SetProgressValue(window_, position_, length_);
    else if (failed_)
        list_->SetProgressValue(window_, 1, 1);
}

void TaskbarButton::setDpi(UINT dpi) {
    dpi_ = dpi;
    if (list_) showButtons(false);
}

// Play/Pause offers what the window's Play/Pause would do now. The taskbar keeps
// copies of the icons.
void TaskbarButton::showButtons(bool add) {
    namespace text = shell_messages;
    bool playing = progress_ == Progress::kPlaying;
    const ThumbButtonLook looks[] = {
        {IDT_PREVIOUS, kBackCell, text::kThumbPrevious},
        {IDT_PLAY_PAUSE, playing ? kPauseCell : kPlayCell,
         playing ? text::kThumbPause : text::kThumbPlay},
        {IDT_NEXT, kForwardCell, text::kThumbNext},
    };
    constexpr UINT kCount = ARRAYSIZE(looks);
    THUMBBUTTON buttons[kCount] = {};
    int size = window_dpi::scaled(kButtonSize, dpi_);
    for (UINT i = 0; i < kCount; ++i) {
        THUMBBUTTON& button = buttons[i];
        button.dwMask = THB_ICON | THB_TOOLTIP | THB_FLAGS;
        button.iId = looks[i].id;
        button.hIcon = silhouette(looks[i].cell, size);
        lstrcpynW(button.szTip, platform::toWide(looks[i].tip).c_str(), ARRAYSIZE(button.szTip));
        button.dwFlags = THBF_ENABLED;
    }
    if (add)
        list_->ThumbBarAddButtons(window_, kCount, buttons);
    else
        list_->ThumbBarUpdateButtons(window_, kCount, buttons);
    for (const THUMBBUTTON& button : buttons) {
        if (button.hIcon) DestroyIcon(button.hIcon);
    }
}
