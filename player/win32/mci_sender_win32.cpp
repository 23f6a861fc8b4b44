// SPDX-License-Identifier: MIT
#include <windows.h>

#include <mmsystem.h>

#include "player/mci_sender.h"

namespace {

class SystemMciSender : public MciSender {
public:
    uint32_t send(const std::string& command, char* reply, size_t replyBytes,
                  void* notifyWindow) override {
        return mciSendStringA(command.c_str(), reply, reply ? UINT(replyBytes) : 0,
                              static_cast<HWND>(notifyWindow));
    }

    std::string errorText(uint32_t code) override {
        char text[kReplyBytes] = {};
        if (!mciGetErrorStringA(code, text, sizeof text)) return std::string();
        text[sizeof text - 1] = 0;
        return text;
    }
};

}  // namespace

std::unique_ptr<MciSender> makeSystemMciSender() { return std::make_unique<SystemMciSender>(); }
