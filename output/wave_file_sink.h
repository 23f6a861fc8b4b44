// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "decoder/pcm_format.h"
#include "decoder/sample_sink.h"
#include "platform/output_file.h"

// Writes the samples into a RIFF WAVE file of 16-bit PCM with an 18-byte format
// chunk; the chunk sizes are filled in when the sink is destroyed. A file that cannot
// be made or written shows a message and ends the process.
class WaveFileSink : public SampleSink {
public:
    static constexpr uint32_t kHeaderBytes = 46;

    // The format's samples per frame size the frame buffer.
    WaveFileSink(const PcmFormat& format, const char* fileName);
    // Writes into the given file (tests); null is a file that could not be opened.
    WaveFileSink(const PcmFormat& format, std::unique_ptr<platform::OutputFile> file);
    ~WaveFileSink() override;
    WaveFileSink(const WaveFileSink&) = delete;
    WaveFileSink& operator=(const WaveFileSink&) = delete;

    void putSample(int channel, int16_t sample) override { putSamples(channel, &sample, 1); }
    void putSamples(int channel, const int16_t* samples, int count) override;
    void flush(int target) override;
    // Everything decoded stays in the file, across seeks and when stopped.
    void discard() override {}
    void setStopping() override {}

private:
    void writeHeader(unsigned frequency);
    void complete();

    std::unique_ptr<platform::OutputFile> file_;
    uint32_t channels_;
    uint32_t position_[2] = {0, 2};
    std::vector<uint8_t> frame_;
    uint32_t dataBytes_ = 0;
    // The sizes are filled in at the end; else they were written as unknown.
    bool rewindable_ = true;
};
