// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/thread.h"
#include "player/mci_control.h"
#include "player/parked_threads.h"
#include "player/playback_worker.h"

// The main thread's side of one media played by media control: every call hands a
// request to the media's worker thread and returns at once. Destroying it lets the
// worker go: the worker stops and closes the device when it can, posting nothing more,
// and one stuck in a command stays stuck with its own sender, never waited for.
// Made by MciPlayerFactory.
class MciPlayer : public PlaybackWorker {
public:
    MciPlayer(std::shared_ptr<MciControl> control, std::shared_ptr<ParkedThreads> parked);
    ~MciPlayer() override;
    MciPlayer(const MciPlayer&) = delete;
    MciPlayer& operator=(const MciPlayer&) = delete;

    void open(const std::string& name) override;
    uint32_t length() const override { return control_->length(); }
    std::string properties(uint32_t) const override { return std::string(); }
    uint64_t milliseconds(uint32_t position) const override { return position; }
    void play() override;
    void pause() override;
    void resume() override;
    void seek(int32_t target, uint32_t number) override;
    void mediaNotified(uintptr_t code, intptr_t device) override;
    void setVolume(int percent) override;
    Error error() const override;

private:
    std::shared_ptr<MciControl> control_;
    std::shared_ptr<ParkedThreads> parked_;
    std::unique_ptr<platform::Thread> thread_;
};
