// SPDX-License-Identifier: MIT
#include "output/trimming_sink.h"

#include <algorithm>

// Drops the first first_ samples of each channel and the last after_, and passes the rest to the
// inner sink in blocks. The put calls skip and store; flush holds back after_ samples, since any
// of them may prove to be the last. playOut and the destructor pass on what remains before that
// padding. Both sample types share the counters filled_ and position_.
TrimmingSink::TrimmingSink(std::unique_ptr<SampleSink> inner, int channels, int blockSamples,
                           uint64_t first, int after)
    : inner_(std::move(inner)), channels_(channels), blockSamples_(blockSamples), first_(first),
      after_(std::max(after, 0)) {
    pending_.reserve(size_t((2 * blockSamples_ + after_) * channels_));
}

TrimmingSink::~TrimmingSink() {
    // After handOver there is no inner sink, and a stopped or failed one gets nothing more.
    if (inner_ && !stopping_ && !inner_->failed()) passOnAllButThePadding();
}

void TrimmingSink::passOnAllButThePadding() {
    // When no more than after_ samples are held, all of them are padding and are dropped.
    if (ready() > after_) passOn(ready() - after_);
    pending_.clear();
    pendingValues_.clear();
    filled_[0] = filled_[1] = 0;
}

bool TrimmingSink::playOut(uint32_t waitMs) {
    passOnAllButThePadding();
    return inner_->playOut(waitMs);
}

std::unique_ptr<SampleSink> TrimmingSink::handOver(std::vector<int16_t>& held) {
    // Passes on the whole blocks first, so less than one block is left to hand over.
    flush(target_);
    int rest = std::max(ready() - after_, 0);
    held.assign(pending_.begin(), pending_.begin() + rest * channels_);
    pending_.clear();
    filled_[0] = filled_[1] = 0;
    return std::move(inner_);
}

// Replaces what is pending but leaves position_ alone: carried samples are not trimmed at the
// start again.
void TrimmingSink::carry(const std::vector<int16_t>& held) {
    int samples = int(held.size()) / channels_;
    pending_.assign(held.begin(), held.begin() + samples * channels_);
    filled_[0] = filled_[1] = samples;
}

void TrimmingSink::putSample(int channel, int16_t sample) {
    if (channel < 0 || channel >= channels_) return;
    // position_ counts skipped samples too: with first_ at 3, positions 0 to 2 are dropped.
    if (position_[channel]++ >= first_) {
        size_t at = size_t(filled_[channel]++) * size_t(channels_) + size_t(channel);
        // One channel may run ahead; the other's places hold 0 until its samples arrive.
        if (pending_.size() <= at) pending_.resize(at + 1, 0);
        pending_[at] = sample;
    }
}

void TrimmingSink::putInterleaved(const int16_t* samples, int channels, int count) {
    // append works from channel 0's counters, so it needs both channels at the same point.
    bool aligned = channels_ == 1 || (position_[0] == position_[1] && filled_[0] == filled_[1]);
    if (channels != channels_ || !aligned) {
        SampleSink::putInterleaved(samples, channels, count);
        return;
    }
    append(pending_, samples, count);
}

// Frames of floats come whole from the decoders, so both channels stay aligned.
void TrimmingSink::putInterleavedFloats(const float* values, int channels, int count) {
    if (channels == channels_) append(pendingValues_, values, count);
}

template <typename Sample>
void TrimmingSink::append(std::vector<Sample>& pending, const Sample* samples, int count) {
    uint64_t position = position_[0];
    // With first_ at 1105, a first run of 1152 skips 1105 and keeps 47; the next skips none. The
    // inner min keeps the unsigned difference from wrapping.
    int skipped = int(std::min(first_ - std::min(first_, position), uint64_t(count)));
    const size_t kept = size_t(filled_[0]) * size_t(channels_);
    pending.resize(kept + size_t(count - skipped) * size_t(channels_));
    std::copy(samples + skipped * channels_, samples + count * channels_, pending.begin() + long(kept));
    for (int c = 0; c < channels_; ++c) {
        filled_[c] += count - skipped;
        position_[c] += uint64_t(count);
    }
}

void TrimmingSink::flush(int target) {
    target_ = target;
    while (ready() - after_ >= blockSamples_) passOn(blockSamples_);
}

void TrimmingSink::passOn(int samples) {
    // The inner sink's answer decides which store is drained, so it must match the kind of samples
    // put in.
    if (inner_->takesFloats()) {
        inner_->putInterleavedFloats(pendingValues_.data(), channels_, samples);
        pendingValues_.erase(pendingValues_.begin(), pendingValues_.begin() + samples * channels_);
    } else {
        inner_->putInterleaved(pending_.data(), channels_, samples);
        pending_.erase(pending_.begin(), pending_.begin() + samples * channels_);
    }
    inner_->flush(target_);
    for (int& filled : filled_) filled = std::max(0, filled - samples);
}

// position_ stays, so samples after a discard are not skipped as a new start.
void TrimmingSink::discard() {
    pending_.clear();
    pendingValues_.clear();
    filled_[0] = filled_[1] = 0;
    inner_->discard();
}

void TrimmingSink::setStopping() {
    stopping_ = true;
    inner_->setStopping();
}
