// SPDX-License-Identifier: MIT
// Every resource, control and command id of Tarvoly.exe, shared by Tarvoly.rc and the
// shell's code (the resource compiler reads only #define).
#pragma once

#define IDI_TARVOLY 1
#define IDB_BUTTONS 10
#define IDR_MAINMENU 20

// Main window: the position bar and the seven buttons, which are also menu commands.
#define IDC_POSITION 8
#define IDC_PLAY 500
#define IDC_PAUSE 501
#define IDC_STOP 502
#define IDC_BACK 503
#define IDC_FORWARD 504
#define IDC_EXIT 505
#define IDC_SETUP 506

// Menu-only commands.
#define IDM_REPEAT 205
#define IDM_PROPERTIES 207
#define IDM_NEXT_IN_LIST 208
#define IDM_PREVIOUS_IN_LIST 209

// Commands of keys alone.
#define IDK_VOLUME_UP 230
#define IDK_VOLUME_DOWN 231
// The taskbar thumbnail's buttons.
#define IDT_PREVIOUS 240
#define IDT_PLAY_PAUSE 241
#define IDT_NEXT 242

// The recent files' and lists' menu items: these plus the entry's index.
#define IDM_RECENT_FILES 16000
#define IDM_RECENT_LISTS 16100

// The setup dialog.
#define IDC_OUTPUT_GROUP 101
#define IDC_USE_SCALE 102
#define IDC_SCALE_FACTOR 103
#define IDC_PRIORITY 104
#define IDC_REPLAYGAIN_MODE 105
#define IDC_PREVENT_CLIPPING 106
#define IDC_PREAMP 107
#define IDC_UNTAGGED_GAIN 108
#define IDC_RESUME 109
#define IDC_OPEN_WITH 110
#define IDC_WAVE_MAPPER 510
#define IDC_DIRECTSOUND 511
