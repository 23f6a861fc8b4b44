// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>

#include "player/playback_worker.h"

// The worker of the open media and the transport commands given to it. A worker takes
// every command as it comes, so each is given at once. Seeks are numbered: only the
// latest one's done ends the wait for it.
class WorkerCommands {
public:
    // The worker of a new open; nothing has been given to it yet.
    void start(std::unique_ptr<PlaybackWorker> worker);
    // The worker goes (a thread of its that has not ended is left to end alone), and
    // with it every command it had not carried out.
    void stop();
    PlaybackWorker* worker() const { return worker_.get(); }

    // Plays from the start the first time, and goes on after a pause.
    void play();
    void pause();
    // Play has been given: the worker's end of play and its notifications count.
    bool playing() const { return playGiven_; }

    void seek(int32_t target);
    // The worker has carried out seek number: true when it is the latest one.
    bool seekDone(uint32_t number);
    // A seek asked for and not done yet.
    bool seekOutstanding() const { return seekOutstanding_; }
    int32_t lastSeekTarget() const { return lastSeekTarget_; }
    // This play began at a seek that came too late for the play before.
    void playFromSeek() { playFromSeek_ = true; }
    bool playsFromSeek() const { return playFromSeek_; }

private:
    std::unique_ptr<PlaybackWorker> worker_;
    bool playGiven_ = false;
    bool paused_ = false;
    uint32_t seekNumber_ = 0;  // counts on across workers
    int32_t lastSeekTarget_ = 0;
    bool seekOutstanding_ = false;
    bool playFromSeek_ = false;
};
