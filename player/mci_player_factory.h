// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/message_target.h"
#include "player/mci_control.h"
#include "player/mci_player.h"
#include "player/mci_sender.h"
#include "player/parked_threads.h"

// Makes the media-control player of each media, each with a sender of its own, and
// keeps the worker threads of players let go until they end. Main thread only.
class MciPlayerFactory {
public:
    // target gets the workers' messages, notifyWindow (a window handle) the
    // interface's notifications.
    MciPlayerFactory(MciSenderFactory senders, std::shared_ptr<platform::MessageTarget> target,
                     void* notifyWindow);

    std::unique_ptr<MciPlayer> make(uint32_t run);
    // How long a new media waits for the device of the one before it to close.
    void setEarlierDeviceWaitMs(uint32_t milliseconds) { earlierDeviceWaitMs_ = milliseconds; }
    // Workers let go that have not ended yet.
    size_t workersStillRunning() { return parked_->reap(); }

private:
    MciSenderFactory senders_;
    std::shared_ptr<platform::MessageTarget> target_;
    void* notifyWindow_;
    uint32_t earlierDeviceWaitMs_ = 5000;
    std::shared_ptr<ParkedThreads> parked_ = std::make_shared<ParkedThreads>();
    // The devices of earlier media that were not closed when last looked at.
    std::vector<std::shared_ptr<MciDeviceClosed>> openDevices_;
};
