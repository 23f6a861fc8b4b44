// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>

#include "decoder/sample_sink.h"

// What passed through the sink references of one input: samples per channel to drop
// first (a start on a pipe, which cannot seek), and how many went on.
struct SinkTally {
    uint64_t toSkip = 0;
    uint64_t passed = 0;
};

// The output of the whole command, lent to the decode thread of one input file after
// another: destroying the reference leaves the output open, so that the files follow
// one another into it. The decoders hand it whole frames.
class SinkReference : public SampleSink {
public:
    SinkReference(SampleSink& output, SinkTally& tally) : output_(output), tally_(tally) {}

    void putSample(int channel, int16_t sample) override { output_.putSample(channel, sample); }
    void putInterleaved(const int16_t* samples, int channels, int count) override {
        int skipped = skip(count);
        output_.putInterleaved(samples + skipped * channels, channels, count - skipped);
    }
    bool takesFloats() const override { return output_.takesFloats(); }
    void putInterleavedFloats(const float* values, int channels, int count) override {
        int skipped = skip(count);
        output_.putInterleavedFloats(values + skipped * channels, channels, count - skipped);
    }
    void flush(int target) override { output_.flush(target); }
    void discard() override { output_.discard(); }
    void setStopping() override { output_.setStopping(); }
    bool playOut(uint32_t waitMs) override { return output_.playOut(waitMs); }
    bool failed() const override { return output_.failed(); }

private:
    // Of count samples per channel, those still to drop; counts the rest as passed.
    int skip(int count) {
        int skipped = int(std::min<uint64_t>(tally_.toSkip, uint64_t(count)));
        tally_.toSkip -= uint64_t(skipped);
        tally_.passed += uint64_t(count - skipped);
        return skipped;
    }

    SampleSink& output_;
    SinkTally& tally_;
};
