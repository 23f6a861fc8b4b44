// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "decoder/sample_sink.h"
#include "output/sample_format.h"

// Samples are written as they lie in memory, which is low byte first on every target.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a little-endian target");

// Writes the frames' samples, interleaved and low byte first, to a file descriptor,
// several frames to a system call: a call per frame took a fifth of the decoding time.
// What is left is written at the play-out, or at the latest when the sink is destroyed.
class RawSampleSink : public SampleSink {
public:
    using WriteFunction = long (*)(int descriptor, const void* bytes, uint32_t count);
    static constexpr int kFrameCapacity = 2304;  // samples: 1152 for each of two channels
    static constexpr int kCapacity = 8 * kFrameCapacity;

    // write stands in for the system's write (tests hand in one that fails).
    explicit RawSampleSink(int channels, WriteFunction write = nullptr);
    // Takes the decoders' floats and writes them as samples of format (the wider
    // formats, or s16 with its clipping counted).
    RawSampleSink(int channels, SampleFormat format, WriteFunction write = nullptr);
    ~RawSampleSink() override;
    RawSampleSink(const RawSampleSink&) = delete;
    RawSampleSink& operator=(const RawSampleSink&) = delete;

    void putSample(int channel, int16_t sample) override {
        int& position = position_[channel];
        if (position >= kCapacity) return;
        samples_[position] = sample;
        position += channels_;
    }
    void putInterleaved(const int16_t* samples, int channels, int count) override;
    // Ends a frame: the frames held are written once another might not fit. A failed
    // write ends the process.
    void flush(int target) override;
    // Writes every frame held.
    bool playOut(uint32_t waitMs) override;
    void discard() override {}
    void setStopping() override {}
    bool takesFloats() const override { return encoder_.has_value(); }
    void putInterleavedFloats(const float* values, int channels, int count) override;
    // Values beyond full scale so far (clipped in the integer formats); 0 for 16-bit samples.
    uint64_t overFullScale() const { return encoder_ ? encoder_->overFullScale() : 0; }

private:
    void writeHeld();
    void writeBytes(const uint8_t* bytes, uint32_t count);

    WriteFunction write_;
    int target_ = 1;
    int channels_;
    int position_[2] = {0, 1};
    int16_t samples_[kCapacity];
    std::optional<SampleEncoder> encoder_;
    std::vector<uint8_t> encoded_;  // the float path's bytes held
};
