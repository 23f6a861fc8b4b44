// SPDX-License-Identifier: MIT
#include <windows.h>

#include <mmsystem.h>

#include "player/mci_sender.h"

namespace {

std::wstring wide(const std::string& text) {
    if (text.empty()) return std::wstring();
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring result(size_t(length > 0 ? length : 0), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &result[0], length);
    return result;
}

std::string utf8(const wchar_t* text) {
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return std::string();
    std::string result(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &result[0], bytes, nullptr, nullptr);
    result.pop_back();  // the NUL
    return result;
}

// The interface takes the commands for a device from the thread that opened it: the
// player's worker sends them all, from its own thread, one at a time. The answer is
// written into this sender's buffer, which lives as long as the sender.
class SystemMciSender : public MciSender {
public:
    uint32_t send(const std::string& command, std::string& reply, void* notifyWindow) override {
        reply_[0] = 0;
        MCIERROR code = mciSendStringW(wide(command).c_str(), reply_, UINT(kReplyChars + 1),
                                       static_cast<HWND>(notifyWindow));
        reply_[kReplyChars] = 0;
        reply = utf8(reply_);
        return code;
    }

    std::string errorText(uint32_t code) override {
        if (!mciGetErrorStringW(code, error_, UINT(kReplyChars + 1))) return std::string();
        error_[kReplyChars] = 0;
        return utf8(error_);
    }

private:
    wchar_t reply_[kReplyChars + 1] = {};
    wchar_t error_[kReplyChars + 1] = {};
};

}  // namespace

std::unique_ptr<MciSender> makeSystemMciSender() { return std::make_unique<SystemMciSender>(); }
