// SPDX-License-Identifier: MIT
#include "player/mci_player_factory.h"

#include <algorithm>

// Builds each player around a fresh control block and links it to its predecessors through their
// device-closed events, so that a new worker can wait for older devices. Each make() first drops
// ended threads and events already set.
MciPlayerFactory::MciPlayerFactory(MciSenderFactory senders,
                                   std::shared_ptr<platform::MessageTarget> target,
                                   void* notifyWindow)
    : senders_(std::move(senders)), target_(std::move(target)), notifyWindow_(notifyWindow) {}

std::unique_ptr<MciPlayer> MciPlayerFactory::make(uint32_t run) {
    parked_->reap();
    openDevices_.erase(std::remove_if(openDevices_.begin(), openDevices_.end(),
                                      [](const auto& device) { return device->isSet(); }),
                       openDevices_.end());
    auto control = std::make_shared<MciControl>(senders_(), run, target_, notifyWindow_);
    // Copied before this media's own event joins the list; otherwise its worker would wait for
    // itself to close.
    control->earlierDevices = openDevices_;
    control->earlierDeviceWaitMs = earlierDeviceWaitMs_;
    openDevices_.push_back(control->deviceClosed);
    return std::make_unique<MciPlayer>(std::move(control), parked_);
}
