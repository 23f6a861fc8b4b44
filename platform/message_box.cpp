// SPDX-License-Identifier: MIT
#include "platform/message_box.h"

#include <cstdio>

namespace platform {

// Sends each message box to the installed handler or, with none, to showSystemMessageBox, which
// the platform's own source defines.
int showSystemMessageBox(void* owner, const char* text, const char* caption, unsigned flags);

namespace {
MessageBoxHandler& handler() {
    // Built at first use, so a handler can be set even during static initialisation.
    static MessageBoxHandler instance;
    return instance;
}
}  // namespace

int showMessageBox(void* owner, const char* text, const char* caption, unsigned flags) {
    if (handler()) return handler()(MessageBoxRequest{owner, text, caption, flags});
    return showSystemMessageBox(owner, text, caption, flags);
}

void setMessageBoxHandler(MessageBoxHandler newHandler) { handler() = std::move(newHandler); }

void routeMessageBoxesToStandardError() {
    setMessageBoxHandler([](const MessageBoxRequest& request) {
        std::fputs(request.text.c_str(), stderr);
        std::fputc('\n', stderr);
        // A yes/no question is declined: flags 0x24 contain 0x4, so the answer is 7.
        return (request.flags & kBoxYesNo) ? int(kAnswerNo) : int(kAnswerOk);
    });
}

}  // namespace platform
