// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

namespace platform {

// Flags and answers carry the values of the Windows message box.
enum MessageBoxFlags : unsigned {
    kBoxOk = 0x0,
    kBoxYesNo = 0x4,
    kBoxIconError = 0x10,
    kBoxIconQuestion = 0x20,
    kBoxIconWarning = 0x30,
    kBoxIconInformation = 0x40,
};
enum MessageBoxAnswer : int { kAnswerOk = 1, kAnswerYes = 6, kAnswerNo = 7 };

struct MessageBoxRequest {
    void* owner;  // owning window, or null
    std::string text;
    std::string caption;
    unsigned flags;
};

// Shows a modal message box and returns the button chosen.
int showMessageBox(void* owner, const char* text, const char* caption, unsigned flags);

// Replaces the system's message box (tests record and answer; command-line programs
// print). An empty handler brings the system's box back.
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;
void setMessageBoxHandler(MessageBoxHandler handler);

// For command-line programs: every box becomes its text on standard error, answered OK.
void routeMessageBoxesToStandardError();

}  // namespace platform
