// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "player/mci_player.h"
#include "player/playback_worker.h"

// Media control's worker: the media-control player as a playback worker. Its open and
// stop still run on the caller's thread, as the player's own do.
class MciWorker : public PlaybackWorker {
public:
    MciWorker(MciSender& sender, std::shared_ptr<platform::MessageTarget> target,
              void* windowHandle, uint32_t run);
    ~MciWorker() override;
    MciWorker(const MciWorker&) = delete;
    MciWorker& operator=(const MciWorker&) = delete;

    void open(const std::string& name) override;
    uint32_t length() const override { return length_; }
    std::string properties(uint32_t) const override { return {}; }
    uint64_t milliseconds(uint32_t position) const override { return position; }
    bool play() override;
    bool pause() override;
    bool resume() override;
    bool seek(int32_t target, uint32_t number) override;
    bool endsPlay(uintptr_t code, intptr_t device) override;
    Error error() const override { return {}; }  // its boxes are shown as they happen

private:
    // Gives the thread's messages this worker's run.
    class RunTarget : public platform::MessageTarget {
    public:
        RunTarget(std::shared_ptr<platform::MessageTarget> target, uint32_t run)
            : target_(std::move(target)), run_(run) {}
        void post(uint32_t message, uintptr_t wParam, intptr_t) override {
            target_->post(message, wParam, intptr_t(run_));
        }

    private:
        std::shared_ptr<platform::MessageTarget> target_;
        uint32_t run_;
    };

    RunTarget target_;
    void* windowHandle_;
    MciPlayer mci_;
    uint32_t length_ = 0;
    // Paused: this thread holds the control block's mutex, which keeps the thread waiting.
    bool holdsMutex_ = false;
};
