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
#define IDM_RECENT_FILES 16000
#define IDM_RECENT_LISTS 16100

// The setup dialog.
#define IDC_OUTPUT_GROUP 101
#define IDC_USE_SCALE 102
#define IDC_SCALE_FACTOR 103
#define IDC_PRIORITY 104
#define IDC_OPEN_WITH 105
#define IDC_WAVE_MAPPER 510
#define IDC_DIRECTSOUND 511
