// SPDX-License-Identifier: MIT
#include "shell/worker_commands.h"

// Hands play, pause and seek to the current worker and remembers what was given, so play can tell
// a first start from a resume and a repeated pause is dropped.
void WorkerCommands::start(std::unique_ptr<PlaybackWorker> worker) {
    stop();
    worker_ = std::move(worker);
}

void WorkerCommands::stop() {
    worker_.reset();
    playGiven_ = paused_ = false;
    seekOutstanding_ = playFromSeek_ = false;
}

void WorkerCommands::play() {
    if (!worker_) return;
    if (!playGiven_)
        worker_->play();
    else if (paused_)
        worker_->resume();
    playGiven_ = true;
    paused_ = false;
}

void WorkerCommands::pause() {
    if (!worker_ || !playGiven_ || paused_) return;
    worker_->pause();
    paused_ = true;
}

void WorkerCommands::seek(int32_t target) {
    lastSeekTarget_ = target;
    // After seeks 4 and 5, done 4 returns false and the wait goes on; done 5 ends it.
    ++seekNumber_;
    seekOutstanding_ = true;
    if (worker_) worker_->seek(target, seekNumber_);
}

bool WorkerCommands::seekDone(uint32_t number) {
    if (number != seekNumber_) return false;
    seekOutstanding_ = playFromSeek_ = false;
    return true;
}
