// SPDX-License-Identifier: MIT
#include "player/mci_player.h"

#include "player/mci_messages.h"
#include "player/media_control.h"

namespace {
constexpr int kHighestPriority = 2;
}  // namespace

MciPlayer::MciPlayer(MciSender& sender) { control_.sender = &sender; }

MciPlayer::~MciPlayer() { stop(false); }

bool MciPlayer::open(const char* name, platform::MessageTarget* target, void* windowHandle,
                     uint32_t& length) {
    control_.window = target;
    control_.windowHandle = windowHandle;
    // A failed open may leave the device open: the next stop closes it.
    deviceOpen_ = true;
    return OpenMciMedia(control_, name, length);
}

void MciPlayer::start() {
    control_.resumePlay = true;
    control_.beginRun();
    thread_ = std::make_unique<platform::Thread>();
    thread_->start(MciThreadMain, &control_);
}

bool MciPlayer::pause() { return SendMciPause(control_); }

void MciPlayer::resume() {
    control_.resumePlay = true;
    SendMciResume(control_);
}

void MciPlayer::stop(bool mutexHeld) {
    uint32_t stopError = 0;
    if (thread_) {
        thread_->setPriority(kHighestPriority);
        bool asked = mutexHeld || control_.mutex.tryLockFor(kLockWaitMs);
        if (asked) {
            control_.stopRequest = true;
            control_.mutex.unlock();
        }
        if (!asked || !thread_->waitFor(kStopWaitMs)) thread_->terminate();
        thread_.reset();
        control_.endRun();
        stopError = control_.stopError;
        control_.stopError = 0;
    } else if (mutexHeld) {
        control_.mutex.unlock();
    }
    if (deviceOpen_) SendMciClose(control_);
    deviceOpen_ = false;
    if (stopError)
        ReportMciError(*control_.sender, control_.windowHandle, stopError, mci_messages::kStop);
}

// Every play command asks for a notification, and a play that was replaced or stopped
// sends its own (superseded or aborted); only a successful end of this device's play
// while its thread runs counts, and only if the device has indeed stopped: an earlier
// play's notification may still be on its way when the next play has begun.
bool MciPlayer::endsPlay(uintptr_t code, intptr_t device) {
    if (code != kMciNotifySuccessful || !thread_) return false;
    if (control_.deviceId != 0 && static_cast<uint32_t>(device) != control_.deviceId)
        return false;
    return !MciDeviceIsPlaying(control_);
}
