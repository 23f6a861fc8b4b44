// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Stores a sample as bytes, low byte first, as WAV data and the wave device take it.
inline void storeSampleBytes(uint8_t* at, int16_t sample) {
    at[0] = uint8_t(sample);
    at[1] = uint8_t(uint16_t(sample) >> 8);
}

// Where decoded samples go: the wave device, a WAV file or raw bytes. The decoders hand
// over each frame whole, interleaved, and flush ends it.
class SampleSink {
public:
    virtual ~SampleSink() = default;
    virtual void putSample(int channel, int16_t sample) = 0;
    // The decoder has finished a frame; target is the descriptor raw output goes to.
    virtual void flush(int target) = 0;
    // Throw away what is buffered and not yet delivered (a seek).
    virtual void discard() = 0;
    // Playback is being stopped: the destructor must not wait for buffered output.
    virtual void setStopping() = 0;
    // The stream has ended: hands on what is buffered and waits up to waitMs for it to
    // be delivered; true once all of it is (a file or a pipe at once). The caller holds
    // no lock meanwhile, so it can come back between calls to look for a seek or a stop.
    virtual bool playOut(uint32_t waitMs) {
        (void)waitMs;
        return true;
    }
    // False when the output could not be opened (no wave device): nothing plays.
    virtual bool opened() const { return true; }
    // True once the output has failed for good (the wave device): the play ends.
    virtual bool failed() const { return false; }
    // Samples of each channel taken and not heard yet: the wave device's queue (none
    // for a file).
    virtual uint64_t unheardSamples() const { return 0; }
    // count samples of each of channels channels, interleaved (a decoder's whole frame);
    // sinks that store them as they are override it.
    virtual void putInterleaved(const int16_t* samples, int channels, int count) {
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c) putSample(c, samples[channels * i + c]);
    }
    // Sinks of wider formats take the filters' output before the rounding to 16 bits:
    // a whole frame, interleaved, in units of the 16-bit scale (32768 is full scale).
    // The decoders then hand them these instead of putInterleaved's samples.
    virtual bool takesFloats() const { return false; }
    virtual void putInterleavedFloats(const float* /*values*/, int /*channels*/, int /*count*/) {}
};

// A decoded frame to the sink, in whichever form the decoder made it.
inline void putFrame(SampleSink& sink, const int16_t* samples, int channels, int count) {
    sink.putInterleaved(samples, channels, count);
}
inline void putFrame(SampleSink& sink, const float* values, int channels, int count) {
    sink.putInterleavedFloats(values, channels, count);
}
