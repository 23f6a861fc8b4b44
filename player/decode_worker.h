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
    TrackTags tags() const override;
    // Only media the decoder plays: those of media control have workers of their own.
    bool canFollow(const std::string& name) const override;
    bool follow(const std::string& name, uint32_t run) override;
    bool withdrawFollow() override;
    void moveOn(uint32_t run) override;
    void play() override;
    void pause() override;
    void resume() override;
    void seek(int32_t target, uint32_t number) override;
    void powerResumed() override;
    void setVolume(int percent) override;
    void setReplayGain(const ReplayGainPolicy& policy) override;
    Error error() const override;

private:
    struct Media;
    struct Job;
    const Media& current() const;

    std::shared_ptr<Job> job_;
    int priority_;
    // The run of the media the player shows, and of the last one given to follow.
    uint32_t run_;
    uint32_t followRun_ = 0;
    platform::Thread thread_;
    // Opens the media that follows.
    platform::Thread followThread_;
    bool followStarted_ = false;
};
