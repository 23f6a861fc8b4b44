// SPDX-License-Identifier: MIT
#include <windows.h>

#include <mmsystem.h>

#include "platform/win32/wide_text.h"
#include "player/mci_sender.h"

namespace {

// The system's own drivers of the devices this program opens.
constexpr const wchar_t* kDrivers[] = {L"mciwave.dll", L"mciseq.dll", L"mcicda.dll",
                                       L"mciavi32.dll", L"mciqtz32.dll"};

// The driver of a device is unloaded when the last device it serves closes, while the
// thread of a play that has just ended may still be returning through its code (under
// wine it then runs into code that is gone). A driver that has played for us stays
// loaded to the end of the process.
void keepDriversLoaded() {
    for (const wchar_t* driver : kDrivers) {
        HMODULE module = nullptr;
        GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, driver, &module);
    }
}

bool opensDevice(const std::string& command) { return command.compare(0, 5, "open ") == 0; }

// The interface takes the commands for a device from the thread that opened it: the
// player's worker sends them all, from its own thread, one at a time. The answer is
// written into this sender's buffer, which lives as long as the sender.
class SystemMciSender : public MciSender {
public:
    uint32_t send(const std::string& command, std::string& reply, void* notifyWindow) override {
        reply_[0] = 0;
        MCIERROR code = mciSendStringW(platform::toWide(command).c_str(), reply_,
                                       UINT(kReplyChars + 1), static_cast<HWND>(notifyWindow));
        reply_[kReplyChars] = 0;
        reply = platform::toUtf8(reply_);
        if (code == 0 && opensDevice(command)) keepDriversLoaded();
        return code;
    }

    std::string errorText(uint32_t code) override {
        if (!mciGetErrorStringW(code, error_, UINT(kReplyChars + 1))) return std::string();
        error_[kReplyChars] = 0;
        return platform::toUtf8(error_);
    }

private:
    wchar_t reply_[kReplyChars + 1] = {};
    wchar_t error_[kReplyChars + 1] = {};
};

}  // namespace

std::unique_ptr<MciSender> makeSystemMciSender() { return std::make_unique<SystemMciSender>(); }
