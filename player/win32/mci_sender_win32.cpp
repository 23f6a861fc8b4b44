// SPDX-License-Identifier: MIT
#include <windows.h>

#include <mmsystem.h>

#include "player/mci_sender.h"

namespace {

constexpr DWORD kEndWaitMs = 5000;

// The interface takes commands for a device only from the thread that opened it (wine
// holds to that), and the player sends from the main thread and from its worker: so
// every command is carried out by one thread of this sender, one at a time.
class SystemMciSender : public MciSender {
public:
    SystemMciSender() {
        InitializeCriticalSection(&callers_);
        thread_ = CreateThread(nullptr, 0, &SystemMciSender::serve, this, 0, nullptr);
    }

    ~SystemMciSender() override {
        if (thread_) {
            carryOut(Request{});  // no command: the thread ends
            WaitForSingleObject(thread_, kEndWaitMs);
            CloseHandle(thread_);
        }
        CloseHandle(requested_);
        CloseHandle(done_);
        DeleteCriticalSection(&callers_);
    }

    uint32_t send(const std::string& command, char* reply, size_t replyBytes,
                  void* notifyWindow) override {
        Request request{&command, reply, reply ? UINT(replyBytes) : 0,
                        static_cast<HWND>(notifyWindow)};
        if (!thread_) return run(request);
        return carryOut(request);
    }

    std::string errorText(uint32_t code) override {
        char text[kReplyBytes] = {};
        if (!mciGetErrorStringA(code, text, sizeof text)) return std::string();
        text[sizeof text - 1] = 0;
        return text;
    }

private:
    struct Request {
        const std::string* command = nullptr;
        char* reply = nullptr;
        UINT replyBytes = 0;
        HWND notifyWindow = nullptr;
    };

    static MCIERROR run(const Request& request) {
        return mciSendStringA(request.command->c_str(), request.reply, request.replyBytes,
                              request.notifyWindow);
    }

    MCIERROR carryOut(const Request& request) {
        EnterCriticalSection(&callers_);
        request_ = request;
        SetEvent(requested_);
        WaitForSingleObject(done_, INFINITE);
        MCIERROR result = result_;
        LeaveCriticalSection(&callers_);
        return result;
    }

    static DWORD WINAPI serve(void* self) {
        auto* sender = static_cast<SystemMciSender*>(self);
        for (;;) {
            WaitForSingleObject(sender->requested_, INFINITE);
            bool end = sender->request_.command == nullptr;
            if (!end) sender->result_ = run(sender->request_);
            SetEvent(sender->done_);
            if (end) return 0;
        }
    }

    CRITICAL_SECTION callers_;
    HANDLE requested_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE done_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE thread_ = nullptr;
    Request request_;
    MCIERROR result_ = 0;
};

}  // namespace

std::unique_ptr<MciSender> makeSystemMciSender() { return std::make_unique<SystemMciSender>(); }
