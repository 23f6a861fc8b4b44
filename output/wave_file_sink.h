// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "decoder/pcm_format.h"
#include "decoder/sample_sink.h"
#include "output/sample_format.h"
#include "platform/output_file.h"

// Writes the samples into a RIFF WAVE file of 16-bit PCM with an 18-byte format
// chunk; the chunk sizes are filled in when the sink is destroyed (a file that cannot
// be rewound, such as a pipe, keeps the sizes of a stream: 0xFFFFFFFF). A file that
// cannot be made or written shows a message and ends the process. Given a sample
// format, it takes the decoders' floats instead and writes that format: 24 and 32 bits
// as WAVE_FORMAT_EXTENSIBLE, floats as WAVE_FORMAT_IEEE_FLOAT.
class WaveFileSink : public SampleSink {
public:
    static constexpr uint32_t kHeaderBytes = 46;  // of 16-bit and float files

    // Writes into the given file; null is a file that could not be opened. The format's
    // samples per frame size the frame buffer.
    WaveFileSink(const PcmFormat& format, std::unique_ptr<platform::OutputFile> file,
                 std::optional<SampleFormat> floats = std::nullopt);
    ~WaveFileSink() override;
    WaveFileSink(const WaveFileSink&) = delete;
    WaveFileSink& operator=(const WaveFileSink&) = delete;

    void putSample(int channel, int16_t sample) override;
    void flush(int target) override;
    // Everything decoded stays in the file, across seeks and when stopped.
    void discard() override {}
    void setStopping() override {}
    bool takesFloats() const override { return encoder_.has_value(); }
    void putInterleavedFloats(const float* values, int channels, int count) override;
    // Values beyond full scale so far (clipped in the integer formats); 0 for 16-bit samples.
    uint64_t overFullScale() const { return encoder_ ? encoder_->overFullScale() : 0; }

private:
    void writeHeader(unsigned frequency);
    void complete();
    SampleFormat format() const { return encoder_ ? encoder_->format() : SampleFormat::kS16; }

    std::unique_ptr<platform::OutputFile> file_;
    uint32_t channels_;
    uint32_t position_[2] = {0, 2};
    std::vector<uint8_t> frame_;
    uint32_t dataBytes_ = 0;
    uint32_t headerBytes_ = kHeaderBytes;
    std::optional<SampleEncoder> encoder_;
    // The sizes are filled in at the end; else they were written as unknown.
    bool rewindable_ = true;
};
