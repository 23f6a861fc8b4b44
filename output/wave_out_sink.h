// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "decoder/pcm_format.h"
#include "decoder/sample_sink.h"
#include "output/retry_clock.h"
#include "output/wave_device.h"
#include "output/wave_out_timing.h"
#include "output/wave_output_slot.h"

// Plays decoded samples through a wave device: 32 frames per buffer and three buffers
// in rotation, so that the device always has one or two queued while the third fills.
//
// Every wait for the device is bounded: a device that refuses a buffer, or gives
// nothing back for a while although it is not paused, has failed (unplugged, switched,
// asleep). The sink then closes it, opens the wave mapper again and hands the new
// device what the old one had not played, retrying for a grace period; only then does
// it fail for good and play nothing more. Its destructor resets and closes the device;
// a device that never lets go of its buffers is left open with them rather than freed
// under it.
class WaveOutSink final : public SampleSink {
public:
    static constexpr uint32_t kFramesPerBuffer = 32;
    static constexpr uint32_t kWaitSliceMs = 100;
    static constexpr int kCloseAttempts = 20;
    static constexpr uint32_t kCloseRetryMs = 256;
    static constexpr uint32_t kReopenRetryMs = 250;

    // Opens the device for the format; opened() says whether it did. While open, the
    // device is in slot (if any), so that the window can pause, restart and reset it.
    WaveOutSink(std::unique_ptr<WaveDevice> device, const PcmFormat& format,
                WaveOutputSlot* slot, const WaveOutTiming& timing = WaveOutTiming());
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
    void flush(int target) override;
    void discard() override;
    void setStopping() override { stopping_ = true; }
    bool playOut(uint32_t waitMs) override;
    bool opened() const override { return opened_; }
    bool failed() const override { return failed_; }
    // What the device has not played yet, by its own count of what it played.
    uint64_t unheardSamples() const override;

private:
    struct Buffer {
        int id = 0;
        bool queued = false;   // on the device, its completion not yet taken
        bool pending = false;  // handed over and not known to have played
        uint64_t sequence = 0;  // order of handing over
        uint64_t at = 0;        // where it starts in the stream, in bytes
        std::vector<uint8_t> data;
    };
    enum class Wait { kDone, kTimedOut, kGaveUp };

    void handOver(Buffer& buffer);
    void handOverRest();
    bool takeCompletion(Buffer& buffer, uint32_t waitMs);
    Wait waitForDone(const Buffer& buffer, uint32_t waitMs);
    bool recover();
    bool closeFailedDevice();
    bool reopen();
    bool requeue();
    bool graceOver();
    void noteResume();
    bool dropped() const { return slot_ && slot_->dropped(); }
    bool closeDevice();
    void abandon();
    void rotate();
    void resetPositions();
    void takeJoinMark();
    void notePlayed();
    uint64_t heardBytes() const;

    std::unique_ptr<WaveDevice> device_;
    WaveOutputSlot* slot_;
    RetryClock& clock_;
    int channels_;
    unsigned frequency_;
    uint32_t step_;
    uint32_t bufferBytes_;
    uint32_t giveUpMs_;
    uint32_t graceMs_;
    uint32_t graceAfterResumeMs_;
    std::array<Buffer, 3> slots_;  // slot 2 is the one being filled
    uint32_t positions_[2] = {};
    uint32_t frameCounter_ = 0;
    uint32_t filledCount_ = 0;
    uint32_t quietMs_ = 0;  // how long the playing device has given nothing back
    uint64_t handedOver_ = 0;
    // Bytes of the stream since the start or the last discard: in full buffers filled,
    // and played; and the joins marked in the stream not heard yet, in order: where each
    // lies and whom it is told to.
    struct Join {
        uint64_t at;
        WaveOutputSlot::HeardCall heard;
    };
    uint64_t filledBuffers_ = 0;
    uint64_t playedBytes_ = 0;
    // Bytes of the stream handed to a device, and where the device open now started
    // (its own count of bytes played starts there).
    uint64_t handedBytes_ = 0;
    uint64_t deviceStart_ = 0;
    std::vector<Join> joins_;  // few: one for each join not heard yet
    bool opened_ = false;
    bool open_ = false;  // the device is open now
    bool playingOut_ = false;
    bool stopping_ = false;
    bool closing_ = false;
    bool failed_ = false;
    // A failure being recovered from: since when, how many reopens were tried, and the
    // last resume from sleep the window reported.
    bool inTrouble_ = false;
    uint32_t troubleSinceMs_ = 0;
    int reopenAttempts_ = 0;
    bool resumed_ = false;
    uint32_t resumedAtMs_ = 0;
};
