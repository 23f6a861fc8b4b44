// SPDX-License-Identifier: MIT
#include "player/mci_player.h"

#include "player/mci_messages.h"
#include "player/media_control.h"
#include "player/player_messages.h"

// Each request is left in the control block shared with the worker thread, then a wake-up follows,
// so a request made before the worker has opened its device is kept until it looks.
MciPlayer::MciPlayer(std::shared_ptr<MciControl> control, std::shared_ptr<ParkedThreads> parked)
    : control_(std::move(control)), parked_(std::move(parked)) {}

MciPlayer::~MciPlayer() {
    // Detached first, so nothing the worker does while stopping is posted; the flag precedes the
    // wake-up, or the worker could look too early and wait again.
    control_->detach();
    control_->stopRequest = true;
    control_->wake();
    parked_->park(std::move(thread_));
}

void MciPlayer::open(const std::string& name) {
    if (thread_) return;  // one media per player
    control_->name = name;
    thread_ = std::make_unique<platform::Thread>();
    auto* share = new std::shared_ptr<MciControl>(control_);  // the thread's to free
    if (thread_->start(MciThreadMain, share)) return;
    delete share;
    thread_.reset();
    // No worker will signal this, and the next media could wait out its whole limit for it.
    control_->deviceClosed->signal();
    control_->setError({mci_messages::kNoThread, mci_messages::kOpenMedia});
    control_->post(WM_PLAYER_OPENED, 0);
}

void MciPlayer::play() {
    control_->playRequest = true;
    control_->wake();
}

void MciPlayer::pause() {
    control_->pauseWanted = true;
    control_->wake();
}

void MciPlayer::resume() {
    control_->pauseWanted = false;
    control_->wake();
}

void MciPlayer::setVolume(int percent) {
    control_->volumeWanted = percent;
    control_->wake();
}

void MciPlayer::seek(int32_t target, uint32_t number) {
    control_->requestSeek(target, number);
}

// Only a successful end of this media's device counts; the worker asks the device.
void MciPlayer::mediaNotified(uintptr_t code, intptr_t device) {
    uint32_t deviceId = control_->deviceId;
    // An id of 0 lets any device's success through; with id 2, one from device 3 is dropped.
    if (code == kMciNotifySuccessful && (deviceId == 0 || uint32_t(device) == deviceId)) {
        control_->endNotified = true;
        control_->wake();
    }
}

PlaybackWorker::Error MciPlayer::error() const {
    MciControl::Error error = control_->error();
    return {error.text, error.caption};
}
