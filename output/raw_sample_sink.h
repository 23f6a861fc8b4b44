// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "decoder/sample_sink.h"

// Samples are written as they lie in memory, which is low byte first on every target.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "a little-endian target");

// Writes each frame's samples, interleaved and low byte first, to a file descriptor
// with one system call per frame.
class RawSampleSink : public SampleSink {
public:
    using WriteFunction = long (*)(int descriptor, const void* bytes, uint32_t count);
    static constexpr int kCapacity = 2304;  // samples: 1152 for each of two channels

    // write stands in for the system's write (tests hand in one that fails).
    explicit RawSampleSink(int channels, WriteFunction write = nullptr);

    void putSample(int channel, int16_t sample) override {
        int& position = position_[channel];
        if (position >= kCapacity) return;
        samples_[position] = sample;
        position += channels_;
    }
    void putSamples(int channel, const int16_t* samples, int count) override;
    void putInterleaved(const int16_t* samples, int channels, int count) override;
    // Writes everything put since the last flush; a failed write ends the process.
    void flush(int target) override;
    void discard() override {}
    void setStopping() override {}

private:
    WriteFunction write_;
    int channels_;
    int position_[2] = {0, 1};
    int16_t samples_[kCapacity];
};
