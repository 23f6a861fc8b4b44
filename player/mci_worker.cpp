// SPDX-License-Identifier: MIT
#include "player/mci_worker.h"

#include "player/player_messages.h"

// Uses the control block's mutex as the pause switch: pause() keeps it locked, resume() releases
// it, and seek() needs it to write the seek fields. holdsMutex_ carries the ownership from call to
// call, so these calls belong on one thread.
MciWorker::MciWorker(MciSender& sender, std::shared_ptr<platform::MessageTarget> target,
                     void* windowHandle, uint32_t run)
    : target_(std::move(target), run), windowHandle_(windowHandle), mci_(sender) {}

MciWorker::~MciWorker() { mci_.stop(holdsMutex_); }

void MciWorker::open(const std::string& name) {
    bool opened = mci_.open(name.c_str(), &target_, windowHandle_, length_);
    target_.post(WM_PLAYER_OPENED, opened ? 1 : 0, 0);
}

bool MciWorker::play() {
    mci_.start();
    return true;
}

bool MciWorker::pause() {
    // The zero wait never blocks the caller: a busy mutex gives false. A repeated pause skips the
    // lock, as it is already held.
    if (!holdsMutex_ && !mci_.control().mutex.tryLockFor(0)) return false;
    holdsMutex_ = true;
    mci_.pause();  // a failure has shown its box; Stop still ends the play
    return true;
}

bool MciWorker::resume() {
    if (!holdsMutex_) return true;
    // Sent before the unlock, while the thread is still kept waiting.
    mci_.resume();
    holdsMutex_ = false;
    mci_.control().mutex.unlock();
    return true;
}

bool MciWorker::seek(int32_t target, uint32_t number) {
    MciControl& control = mci_.control();
    if (!holdsMutex_ && !control.mutex.tryLockFor(0)) return false;
    control.seekTarget = target;
    control.seekNumber = number;
    control.seekRequest = true;
    // During a pause the lock stays, and the seek request waits in the block until resume().
    if (!holdsMutex_) control.mutex.unlock();
    return true;
}

bool MciWorker::endsPlay(uintptr_t code, intptr_t device) { return mci_.endsPlay(code, device); }
