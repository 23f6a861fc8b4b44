// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "decoder/sample_sink.h"

// Passes on only the source signal of an encoded file: no sample before position first
// (positions count per channel; the decoder sets the position of each frame) and none of
// the last `after` samples of the stream, the encoder's padding. It holds those back
// until it knows that the stream goes on, and passes the rest on in blocks of one
// frame's size, as sinks that count frames expect; the last, shorter block goes when
// the stream has ended (play-out, or the sink destroyed without a stop).
class TrimmingSink : public SampleSink {
public:
    TrimmingSink(std::unique_ptr<SampleSink> inner, int channels, int blockSamples,
                 uint64_t first, int after);
    ~TrimmingSink() override;

    // The position of the next sample of every channel.
    void setPosition(uint64_t sample) { position_[0] = position_[1] = sample; }
    // The position of the first sample passed on.
    uint64_t first() const { return first_; }

    void putSample(int channel, int16_t sample) override;
    void putInterleaved(const int16_t* samples, int channels, int count) override;
    bool takesFloats() const override { return inner_->takesFloats(); }
    void putInterleavedFloats(const float* values, int channels, int count) override;
    void flush(int target) override;
    void discard() override;
    void setStopping() override;
    // At the end of the stream: what is held, but the padding, goes on first.
    bool playOut(uint32_t waitMs) override;
    // At the end of the stream, when the next stream plays on into the same sink: the
    // whole blocks held go on, the padding is dropped, and the inner sink is handed
    // back with the rest (less than a block, interleaved) in held. Nothing may be put
    // after this.
    std::unique_ptr<SampleSink> handOver(std::vector<int16_t>& held);
    // Samples of the stream before, held back by its sink's handOver: they go on
    // before this stream's own. Called before anything is put.
    void carry(const std::vector<int16_t>& held);
    bool opened() const override { return inner_->opened(); }
    bool failed() const override { return inner_->failed(); }
    uint64_t unheardSamples() const override {
        return inner_->unheardSamples() + uint64_t(ready());
    }

private:
    // Samples kept in every channel.
    int ready() const { return channels_ == 2 ? std::min(filled_[0], filled_[1]) : filled_[0]; }
    // Keeps what lies at or after first of a frame's interleaved samples.
    template <typename Sample>
    void append(std::vector<Sample>& pending, const Sample* samples, int count);
    void passOn(int samples);
    // The stream has ended: all but the padding goes on, the padding is dropped.
    void passOnAllButThePadding();

    std::unique_ptr<SampleSink> inner_;
    int channels_;
    int blockSamples_;
    uint64_t first_;
    int after_;
    uint64_t position_[2] = {0, 0};
    // Kept samples not yet passed on, interleaved; filled_ counts them per channel.
    std::vector<int16_t> pending_;
    std::vector<float> pendingValues_;  // the same, for an inner sink that takes floats
    int filled_[2] = {0, 0};
    int target_ = 1;
    bool stopping_ = false;
};
