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

// Gathers samples in memory and hands them to the write function in large runs. 16-bit samples
// collect in samples_, while floats are encoded on arrival into encoded_. The put calls only
// append; flush ends a frame, notes the target and decides whether to write, and playOut and the
// destructor write the rest.
RawSampleSink::RawSampleSink(int channels, WriteFunction write)
    : write_(write ? write : platform::writeDescriptor), channels_(channels) {}

RawSampleSink::RawSampleSink(int channels, SampleFormat format, WriteFunction write)
    : RawSampleSink(channels, write) {
    encoder_.emplace(format);
    encoded_.reserve(size_t(kCapacity) * 4);
}

// Needs the encoder that only the constructor with a format sets, as takesFloats() reports.
void RawSampleSink::putInterleavedFloats(const float* values, int channels, int count) {
    if (channels != channels_) return;
    // Kept as an offset, because resize may move the bytes.
    size_t held = encoded_.size();
    encoded_.resize(held + size_t(count * channels) * size_t(bytesPerSample(encoder_->format())));
    encoder_->encode(values, count * channels, encoded_.data() + held);
}

void RawSampleSink::putInterleaved(const int16_t* samples, int channels, int count) {
    if (channels != channels_) {
        SampleSink::putInterleaved(samples, channels, count);
        return;
    }
    // Values beyond the room left are dropped; rounding down keeps the channels of a sample
    // together.
    int values = std::min(count * channels, kCapacity - position_[0]);
    values -= values % channels;
    std::memcpy(samples_ + position_[0], samples, size_t(values) * sizeof *samples);
    position_[0] += values;
    position_[1] += values;
}

RawSampleSink::~RawSampleSink() { writeHeld(); }

void RawSampleSink::flush(int target) {
    target_ = target;
    position_[1] = position_[0] + 1;  // the next frame starts where this one ends
    // Eight stereo frames of 2304 values fill samples_. Encoded bytes go out from 36864 on: four
    // such frames at 9216 bytes each in a 32-bit format.
    if (kCapacity - position_[0] < kFrameCapacity || encoded_.size() >= size_t(kCapacity) * 2)
        writeHeld();
}

bool RawSampleSink::playOut(uint32_t) {
    writeHeld();
    return true;
}

void RawSampleSink::writeHeld() {
    writeBytes(reinterpret_cast<const uint8_t*>(samples_), uint32_t(position_[0]) * 2);
    position_[0] = 0;
    position_[1] = 1;
    writeBytes(encoded_.data(), uint32_t(encoded_.size()));
    encoded_.clear();
}

void RawSampleSink::writeBytes(const uint8_t* next, uint32_t remaining) {
    while (remaining > 0) {
        long written = write_(target_, next, remaining);
        // An interrupted call is repeated with nothing lost; a partial write continues behind the
        // bytes taken.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A descriptor that takes nothing would otherwise be retried for ever.
            if (written == 0) errno = EIO;
            std::string line = std::string(output_messages::kRawWriteFailed) + ": " +
                               std::strerror(errno) + "\n";
            std::fputs(line.c_str(), stderr);
            platform::endProcess(1);
        }
        next += written;
        remaining -= uint32_t(written);
    }
}
