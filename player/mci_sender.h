// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Where the media-control player's command strings go: the system's media control
// interface in the Windows build, a scripted fake in the tests. Both threads of the
// player may send at once.
class MciSender {
public:
    static constexpr size_t kReplyBytes = 1024;

    virtual ~MciSender() = default;
    // Sends one command string; 0 is success, anything else an error code. reply, when
    // given, receives the answer (replyBytes at most); notifyWindow, when given, is the
    // window the interface posts its end-of-command notification to.
    virtual uint32_t send(const std::string& command, char* reply, size_t replyBytes,
                          void* notifyWindow) = 0;
    // The interface's description of an error code.
    virtual std::string errorText(uint32_t code) = 0;
};

// The system's media control interface; only the Windows build has it.
std::unique_ptr<MciSender> makeSystemMciSender();
