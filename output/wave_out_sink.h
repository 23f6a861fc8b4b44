// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "decoder/pcm_format.h"
#include "decoder/sample_sink.h"
#include "output/wave_device.h"
#include "output/wave_output_slot.h"
#include "platform/semaphore.h"

// Plays decoded samples through a wave device: 32 frames per buffer and three buffers
// in rotation, so that the device always has one or two queued while the third fills.
//
// Every wait for the device is bounded: a device that refuses a buffer, or gives
// nothing back for giveUpMs while it is not paused, has failed. The sink then plays
// nothing more, and its destructor resets and closes the device; a device that never
// lets go of its buffers is left open with them rather than freed under it.
class WaveOutSink final : public SampleSink {
public:
    static constexpr uint32_t kFramesPerBuffer = 32;
    static constexpr uint32_t kWaitSliceMs = 100;
    static constexpr int kCloseAttempts = 20;
    static constexpr uint32_t kCloseRetryMs = 256;

    // Opens the device for the format; if it cannot be opened, says so in a
    // box owned by owner and ends the process with -1. While open, the device is in
    // slot (if any), so that the window can pause, restart and reset it. giveUpMs 0:
    // twice a buffer's playing time and a second.
    WaveOutSink(std::unique_ptr<WaveDevice> device, const PcmFormat& format, WaveOutputSlot* slot,
                void* owner, uint32_t giveUpMs = 0);
    ~WaveOutSink() override;
    WaveOutSink(const WaveOutSink&) = delete;
    WaveOutSink& operator=(const WaveOutSink&) = delete;

    // Bytes of one buffer: 32 frames of the format.
    static uint32_t bufferBytes(const PcmFormat& format);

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
    bool playOut(uint32_t waitMs) override;
    bool failed() const override { return failed_; }

private:
    struct Buffer {
        int id = 0;
        bool queued = false;
        std::vector<uint8_t> data;
    };
    enum class Wait { kDone, kTimedOut, kGaveUp };

    void handOver(Buffer& buffer);
    void handOverRest();
    bool takeCompletion(Buffer& buffer, uint32_t waitMs);
    Wait waitForDone(const Buffer& buffer, uint32_t waitMs);
    bool closeDevice();
    void abandon();
    void rotate();
    void resetPositions();

    std::unique_ptr<platform::Semaphore> completions_;
    std::unique_ptr<WaveDevice> device_;
    WaveOutputSlot* slot_;
    int channels_;
    uint32_t step_;
    uint32_t bufferBytes_;
    uint32_t giveUpMs_;
    std::array<Buffer, 3> slots_;  // slot 2 is the one being filled
    uint32_t positions_[2] = {};
    uint32_t frameCounter_ = 0;
    uint32_t filledCount_ = 0;
    uint32_t quietMs_ = 0;  // how long the playing device has given nothing back
    bool playingOut_ = false;
    bool stopping_ = false;
    bool failed_ = false;
};
