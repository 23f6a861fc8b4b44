// SPDX-License-Identifier: MIT
#include "output/raw_sample_sink.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "output/output_messages.h"
#include "platform/output_file.h"
#include "platform/process.h"

// Gathers 16-bit samples, interleaved by channel, and writes them to a descriptor in batches.
// position_ holds the index of each channel's next sample; flush() ends a frame, sets the target
// and lines the positions up again. writeHeld() empties the buffer when room runs short, on
// playOut() and at destruction.
RawSampleSink::RawSampleSink(int channels, WriteFunction write)
    : write_(write ? write : platform::writeDescriptor), channels_(channels) {}

void RawSampleSink::putSamples(int channel, const int16_t* samples, int count) {
    int position = position_[channel];
    // Rounding up counts the last slot: with 8 values of capacity, 2 channels and position 5,
    // slots 5 and 7 give room for 2. Samples beyond the room are dropped.
    int room = (kCapacity - position + channels_ - 1) / channels_;
    if (count > room) count = room;
    for (int i = 0; i < count; ++i) samples_[position + i * channels_] = samples[i];
    position_[channel] = position + count * channels_;
}

void RawSampleSink::putInterleaved(const int16_t* samples, int channels, int count) {
    if (channels != channels_) {
        SampleSink::putInterleaved(samples, channels, count);
        return;
    }
    int values = std::min(count * channels, kCapacity - position_[0]);
    // Only whole sets of channels are copied, or the channels would swap places: 5 free values
    // take 4 in stereo.
    values -= values % channels;
    std::memcpy(samples_ + position_[0], samples, size_t(values) * sizeof *samples);
    position_[0] += values;
    position_[1] += values;
}

RawSampleSink::~RawSampleSink() { writeHeld(); }

void RawSampleSink::flush(int target) {
    target_ = target;
    position_[1] = position_[0] + 1;  // the next frame starts where this one ends
    if (kCapacity - position_[0] < kFrameCapacity) writeHeld();
}

bool RawSampleSink::playOut(uint32_t) {
    writeHeld();
    return true;
}

void RawSampleSink::writeHeld() {
    const auto* next = reinterpret_cast<const uint8_t*>(samples_);
    // Channel 0's position alone sets the length, two bytes per value.
    uint32_t remaining = uint32_t(position_[0]) * 2;
    while (remaining > 0) {
        long written = write_(target_, next, remaining);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A descriptor that takes nothing would otherwise be retried for ever.
            if (written == 0) errno = EIO;
            std::string line = std::string(output_messages::kRawWriteFailed) + ": " +
                               std::strerror(errno) + "\n";
            std::fputs(line.c_str(), stderr);
            platform::endProcess(1);
        }
        // A write may take only part of the data; the loop goes on with the rest.
        next += written;
        remaining -= uint32_t(written);
    }
    position_[0] = 0;
    position_[1] = 1;
}
