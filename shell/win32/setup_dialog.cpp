// SPDX-License-Identifier: MIT
#include "shell/win32/setup_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "platform/message_box.h"
#include "resources/resource.h"
#include "shell/shell_messages.h"
#include "shell/win32/open_with.h"
#include "shell/win32/window_placement.h"

namespace {

LRESULT sendToPriority(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessageA(dialog, IDC_PRIORITY, message, wParam, lParam);
}

void check(HWND dialog, int id, bool checked) {
    CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void showListening(HWND dialog, const Settings& settings) {
    for (const char* mode : shell_messages::kReplayGainModes)
        SendDlgItemMessageA(dialog, IDC_REPLAYGAIN_MODE, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(mode));
    SendDlgItemMessageA(dialog, IDC_REPLAYGAIN_MODE, CB_SETCURSEL, WPARAM(settings.ReplayGain), 0);
    check(dialog, IDC_PREVENT_CLIPPING, settings.PreventClipping != 0);
    SetDlgItemInt(dialog, IDC_PREAMP, UINT(settings.ReplayGainPreamp), TRUE);
    SetDlgItemInt(dialog, IDC_UNTAGGED_GAIN, UINT(settings.ReplayGainUntagged), TRUE);
    check(dialog, IDC_RESUME, settings.Resume != 0);
}

// A gain typed is held to the range; one that is no number keeps the value before.
int32_t typedGain(HWND dialog, int id, int32_t before) {
    BOOL read = FALSE;
    auto value = int32_t(GetDlgItemInt(dialog, id, &read, TRUE));
    if (!read) return before;
    return std::clamp(value, -Settings::kMaxGainDb, Settings::kMaxGainDb);
}

void takeListening(HWND dialog, Settings& settings) {
    LRESULT mode = SendDlgItemMessageA(dialog, IDC_REPLAYGAIN_MODE, CB_GETCURSEL, 0, 0);
    if (mode != CB_ERR) settings.ReplayGain = int32_t(mode);
    settings.PreventClipping = checked(dialog, IDC_PREVENT_CLIPPING) ? 1 : 0;
    settings.ReplayGainPreamp = typedGain(dialog, IDC_PREAMP, settings.ReplayGainPreamp);
    settings.ReplayGainUntagged = typedGain(dialog, IDC_UNTAGGED_GAIN, settings.ReplayGainUntagged);
    settings.Resume = checked(dialog, IDC_RESUME) ? 1 : 0;
}

void initialise(HWND dialog, const Settings& settings) {
    sendToPriority(dialog, TBM_SETRANGEMIN, FALSE, -2);
    sendToPriority(dialog, TBM_SETRANGEMAX, FALSE, 2);
    sendToPriority(dialog, TBM_SETPOS, TRUE, settings.Priority);
    sendToPriority(dialog, TBM_SETTICFREQ, 1, 0);
    sendToPriority(dialog, TBM_SETLINESIZE, 0, 1);
    check(dialog, IDC_USE_SCALE, settings.UseScale == 1);
    SetDlgItemInt(dialog, IDC_SCALE_FACTOR, static_cast<UINT>(settings.ScaleFactor), FALSE);
    CheckDlgButton(dialog, settings.OutputMode == 1 ? IDC_DIRECTSOUND : IDC_WAVE_MAPPER,
                   BST_CHECKED);
    showListening(dialog, settings);
    check(dialog, IDC_OPEN_WITH, OfferedInOpenWith());
    // The edit follows the box once the dialog runs.
    PostMessageW(dialog, WM_COMMAND, IDC_USE_SCALE, 0);
    SetFocus(GetDlgItem(dialog, IDOK));
    PlaceWindow(dialog, {}, false);
}

void followScaleBox(HWND dialog) {
    EnableWindow(GetDlgItem(dialog, IDC_SCALE_FACTOR), checked(dialog, IDC_USE_SCALE));
}

std::string editText(HWND edit) {
    std::string text(size_t(GetWindowTextLengthA(edit)) + 1, '\0');
    text.resize(size_t(GetWindowTextA(edit, text.data(), int(text.size()))));
    return text;
}

// A scale factor the decoder cannot use is refused: the box names the range, the old
// value goes back into the edit, and the dialog stays open.
bool refuseScaleFactor(HWND dialog, const Settings& settings) {
    platform::showMessageBox(dialog, shell_messages::kScaleRange,
                             shell_messages::kScaleRangeCaption, platform::kBoxIconWarning);
    SetDlgItemInt(dialog, IDC_SCALE_FACTOR, static_cast<UINT>(settings.ScaleFactor), FALSE);
    HWND edit = GetDlgItem(dialog, IDC_SCALE_FACTOR);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    if (IsWindowEnabled(edit)) SetFocus(edit);
    return false;
}

// What the dialog works on: the settings and the file they are kept in.
struct SetupTarget {
    Settings& settings;
    SettingsStore& store;
};

bool takeChoices(HWND dialog, Settings& settings) {
    auto scale = Settings::parseScaleFactor(editText(GetDlgItem(dialog, IDC_SCALE_FACTOR)));
    if (!scale) return refuseScaleFactor(dialog, settings);
    settings.Priority = static_cast<int32_t>(sendToPriority(dialog, TBM_GETPOS, 0, 0));
    settings.UseScale = checked(dialog, IDC_USE_SCALE) ? 1 : 0;
    settings.ScaleFactor = static_cast<float>(*scale);
    settings.OutputMode = checked(dialog, IDC_DIRECTSOUND) ? 1 : 0;
    takeListening(dialog, settings);
    return true;
}

// Done keeps the choices only once they are in the file: a file that cannot be written
// is named in a box and the dialog stays open, the settings in use unchanged.
void saveChoices(HWND dialog, SetupTarget& target) {
    Settings chosen = target.settings;
    if (!takeChoices(dialog, chosen)) return;
    if (!chosen.save(target.store)) {
        std::string text = shell_messages::kSettingsNotSaved + target.store.fileName();
        platform::showMessageBox(dialog, text.c_str(), shell_messages::kSettingsNotSavedCaption,
                                 platform::kBoxIconError);
        return;
    }
    target.settings = chosen;
    // Kept in the registry, not in the settings file; only a change is written.
    bool offer = checked(dialog, IDC_OPEN_WITH);
    if (offer != OfferedInOpenWith()) OfferInOpenWith(offer);
    EndDialog(dialog, 1);
}

INT_PTR CALLBACK SetupDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* target = reinterpret_cast<SetupTarget*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        initialise(dialog, reinterpret_cast<SetupTarget*>(lParam)->settings);
        return FALSE;  // the focus is set
    }
    if (message != WM_COMMAND || !target) return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_USE_SCALE:
        followScaleBox(dialog);
        return TRUE;
    case IDOK:
        saveChoices(dialog, *target);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void RunSetupDialog(HWND owner, Settings& settings, SettingsStore& store) {
    SetupTarget target{settings, store};
    DialogBoxParamA(GetModuleHandleW(nullptr), "SetupBox", owner, SetupDialogProc,
                    reinterpret_cast<LPARAM>(&target));
    UpdateWindow(owner);
}
