// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Where the media-control player's command strings go: the system's media control
// interface in the Windows build, a scripted fake in the tests. Each media has a sender
// of its own, used by its worker thread alone; the sender keeps whatever a command
// needs until the command returns, so a worker that is abandoned in mid-command takes
// nothing of anyone else with it.
class MciSender {
public:
    // The longest answer kept, in characters.
    static constexpr size_t kReplyChars = 1023;

    virtual ~MciSender() = default;
    // Sends one command string and waits for it; 0 is success, anything else an error
    // code. reply receives the answer (kReplyChars at most); notifyWindow, when given,
    // is the window the interface posts its end-of-command notification to.
    virtual uint32_t send(const std::string& command, std::string& reply,
                          void* notifyWindow) = 0;
    // The interface's description of an error code (empty when it has none).
    virtual std::string errorText(uint32_t code) = 0;
};

using MciSenderFactory = std::function<std::unique_ptr<MciSender>()>;

// The system's media control interface; only the Windows build has it.
std::unique_ptr<MciSender> makeSystemMciSender();
