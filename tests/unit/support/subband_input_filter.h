// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstring>

#include "decoder/polyphase_filter.h"
#include "decoder/sample_sink.h"
#include "platform/processor_features.h"

// A synthesis filter fed one sub-band value at a time, as the sample-by-sample
// decoders feed it: computeSamples turns the values set since the last slot (0 for a
// sub-band nobody sets) into 32 samples of the filter's channel.
class SubbandInputFilter {
public:
    SubbandInputFilter(int channel, float scale, bool avx = platform::avxUsable())
        : filter_(scale, avx), channel_(channel) {}

    void inputSample(float value, int subband) { samples_[subband] = value; }
    void computeSamples(SampleSink& sink) {
        int16_t out[kSubbands];
        filter_.computeSlot(samples_, out);
        for (int16_t sample : out) sink.putSample(channel_, sample);
        std::memset(samples_, 0, sizeof samples_);
    }
    void reset() {
        filter_.reset();
        std::memset(samples_, 0, sizeof samples_);
    }

private:
    static constexpr int kSubbands = 32;

    PolyphaseFilter filter_;
    float samples_[kSubbands] = {};
    int channel_;
};
