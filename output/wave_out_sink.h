// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "decoder/frame_header.h"
#include "output/sample_sink.h"
#include "output/wave_device.h"
#include "platform/semaphore.h"

// Plays decoded samples through a wave device: 32 frames per buffer and three buffers
// in rotation, so that the device always has one or two queued while the third fills.
class WaveOutSink final : public SampleSink {
public:
    static constexpr uint32_t kFramesPerBuffer = 32;
    static constexpr uint32_t kCompletionWaitMs = 10000;

    // Opens the device for the stream of header; if it cannot be opened, says so in a
    // box owned by owner and ends the process with -1. While open, *deviceSlot holds
    // the device so that the window can pause, restart and reset it.
    WaveOutSink(std::unique_ptr<WaveDevice> device, const FrameHeader& header, int channels,
                WaveOutput** deviceSlot, void* owner,
                uint32_t completionWaitMs = kCompletionWaitMs);
    ~WaveOutSink() override;
    WaveOutSink(const WaveOutSink&) = delete;
    WaveOutSink& operator=(const WaveOutSink&) = delete;

    // Bytes of one buffer: 32 frames of the stream whose first frame is header.
    static uint32_t bufferBytes(const FrameHeader& header, int channels);

    void putSample(int channel, int16_t sample) override {
        if (unsigned(channel) >= unsigned(channels_)) return;
        uint32_t& position = positions_[channel];
        // Frames of a later, larger layer must not run past the buffer: drop the rest.
        if (position + 2 > bufferBytes_) return;
        storeSampleBytes(slots_[2].data.data() + position, sample);
        position += step_;
    }
    void putSamples(int channel, const int16_t* samples, int count) override {
        for (int i = 0; i < count; ++i) putSample(channel, samples[i]);
    }
    void flush(int target) override;
    void discard() override;
    void setStopping() override { stopping_ = true; }

private:
    struct Buffer {
        int id = 0;
        bool queued = false;
        std::vector<uint8_t> data;
    };

    void handOver(Buffer& buffer);
    void takeCompletion(Buffer& buffer);
    void rotate();
    void resetPositions();

    platform::Semaphore completions_{0, 1024};
    std::unique_ptr<WaveDevice> device_;
    WaveOutput** deviceSlot_;
    uint32_t completionWaitMs_;
    int channels_;
    uint32_t step_;
    uint32_t bufferBytes_;
    std::array<Buffer, 3> slots_;  // slot 2 is the one being filled
    uint32_t positions_[2] = {};
    uint32_t frameCounter_ = 0;
    uint32_t filledCount_ = 0;
    bool stopping_ = false;
};
