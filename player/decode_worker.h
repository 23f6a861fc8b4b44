// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/message_target.h"
#include "platform/thread.h"
#include "player/decoder_control.h"
#include "player/playback_worker.h"

// The decoder's worker: opens an MPEG audio file and plays it on threads of its own.
// What its threads use is shared with them, so a thread that has not ended when the
// worker goes keeps it alive until it does.
class DecodeWorker : public PlaybackWorker {
public:
    // How the decode thread plays: DecoderControl's settings, and its priority.
    struct Options {
        WaveSinkFactory sinkFactory = nullptr;
        bool useScale = false;
        float scaleFactor = PolyphaseFilter::kDefaultScale;
        int priority = 0;
    };

    DecodeWorker(std::shared_ptr<platform::MessageTarget> target, uint32_t run,
                 const Options& options);
    ~DecodeWorker() override;
    DecodeWorker(const DecodeWorker&) = delete;
    DecodeWorker& operator=(const DecodeWorker&) = delete;

    void open(const std::string& name) override;
    uint32_t length() const override;
    std::string properties(uint32_t length) const override;
    uint64_t milliseconds(uint32_t position) const override;
    bool play() override;
    bool pause() override;
    bool resume() override;
    bool seek(int32_t target, uint32_t number) override;
    bool endsPlay(uintptr_t, intptr_t) override { return false; }
    void powerResumed() override;
    Error error() const override;

private:
    struct Job;
    std::shared_ptr<Job> job_;
    int priority_;
    platform::Thread thread_;
};
