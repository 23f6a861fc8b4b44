// SPDX-License-Identifier: MIT
#include "output/wave_file_sink.h"

#include "output/output_messages.h"
#include "platform/message_box.h"
#include "platform/process.h"

namespace {

// Writes a 46-byte header, then one buffered frame per flush, and returns to the header's two size
// fields when the sink is destroyed. putSamples interleaves each channel into frame_ at its own
// byte position, and flush writes the bytes up to channel 0's position and starts both channels
// over. If the file cannot seek, the sizes are written as unknown at the start and left so.
// Failures while writing end the process; those while completing only warn.
constexpr uint32_t kDataSizeOffset = 42;
// Both offsets follow from writeHeader's layout: the RIFF size comes after a 4-byte tag, the data
// size after 12 + 26 + 4 bytes.
constexpr uint32_t kRiffSizeOffset = 4;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kBitsPerSample = 16;
// The largest data size whose RIFF size still fits in 32 bits; a longer file says
// this much, and readers go on to its end.
constexpr uint32_t kMaxDataBytes = UINT32_MAX - (WaveFileSink::kHeaderBytes - 8) - 1;
// The sizes of a file that cannot be rewound (a pipe), as streamed WAV files give them.
constexpr uint32_t kUnknownSize = 0xFFFFFFFF;

void showWarning(const char* text) {
    platform::showMessageBox(nullptr, text, output_messages::kWaveFileCaption,
                             platform::kBoxIconWarning);
}

[[noreturn]] void fail(const char* text) {
    showWarning(text);
    platform::endProcess(1);
}

// Little-endian fields in a byte array, in the order they are put.
class LittleEndianBytes {
public:
    explicit LittleEndianBytes(uint8_t* bytes) : next_(bytes) {}
    void tag(const char* fourBytes) {
        for (int i = 0; i < 4; ++i) *next_++ = uint8_t(fourBytes[i]);
    }
    void u16(uint32_t value) { bytes(value, 2); }
    void u32(uint32_t value) { bytes(value, 4); }

private:
    void bytes(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) *next_++ = uint8_t(value >> (8 * i));
    }
    uint8_t* next_;
};

// Moves the write position into the header, so it may run only after the last samples are written.
bool writeSize(platform::OutputFile& file, uint32_t offset, uint32_t size) {
    uint8_t bytes[4];
    LittleEndianBytes(bytes).u32(size);
    return file.seekTo(offset) && file.write(bytes, 4);
}

}  // namespace

WaveFileSink::WaveFileSink(const PcmFormat& format, const char* fileName)
    : WaveFileSink(format, platform::createOutputFile(fileName)) {}

// frame_ is sized from channels_, which must therefore stay declared before it; stereo with 1152
// samples per frame gives 4608 bytes.
WaveFileSink::WaveFileSink(const PcmFormat& format, std::unique_ptr<platform::OutputFile> file)
    : file_(std::move(file)),
      channels_(uint32_t(format.channels)),
      frame_(channels_ * 2 * uint32_t(format.samplesPerFrame)) {
    if (!file_) fail(output_messages::kWaveFileOpenFailed);
    // The seek tests whether the file can be rewound, and must come before writeHeader, which
    // chooses the size fields by it.
    rewindable_ = file_->seekTo(0);
    writeHeader(format.frequency);
}

WaveFileSink::~WaveFileSink() { complete(); }

void WaveFileSink::writeHeader(unsigned frequency) {
    uint8_t riff[12];
    LittleEndianBytes riffFields(riff);
    riffFields.tag("RIFF");
    riffFields.u32(rewindable_ ? 0 : kUnknownSize);
    riffFields.tag("WAVE");
    if (!file_->write(riff, sizeof riff)) fail(output_messages::kWaveFileRiffFailed);

    uint8_t format[26];
    LittleEndianBytes formatFields(format);
    formatFields.tag("fmt ");
    formatFields.u32(18);
    formatFields.u16(kFormatPcm);
    formatFields.u16(channels_);
    formatFields.u32(frequency);
    // Bytes per second: 44100 Hz in stereo gives 176400.
    formatFields.u32(frequency * channels_ * 2);
    formatFields.u16(channels_ * 2);
    formatFields.u16(kBitsPerSample);
    formatFields.u16(0);  // no extra format data
    if (!file_->write(format, sizeof format)) fail(output_messages::kWaveFileFormatFailed);

    uint8_t data[8];
    LittleEndianBytes dataFields(data);
    dataFields.tag("data");
    dataFields.u32(rewindable_ ? 0 : kUnknownSize);
    if (!file_->write(data, sizeof data)) fail(output_messages::kWaveFileDataFailed);
}

void WaveFileSink::putSamples(int channel, const int16_t* samples, int count) {
    uint32_t step = channels_ * 2;
    uint32_t& position = position_[channel];
    // Rounded up because channel 1 starts 2 bytes in: of 4608 bytes it has 4606 left, and (4606 +
    // 3) / 4 still gives 1152 samples. What exceeds the room is dropped.
    uint32_t room = position < frame_.size() ? (uint32_t(frame_.size()) - position + step - 1) / step : 0;
    if (uint32_t(count) > room) count = int(room);
    uint8_t* next = frame_.data() + position;
    for (int i = 0; i < count; ++i, next += step) storeSampleBytes(next, samples[i]);
    position += uint32_t(count) * step;
}

void WaveFileSink::flush(int) {
    // Only what was put: a frame shorter than the first leaves no stale samples.
    uint32_t bytes = position_[0];
    if (!file_->write(frame_.data(), bytes)) fail(output_messages::kWaveFileWriteFailed);
    // Comparing with the space left avoids a 32-bit overflow in the sum; once at the maximum, the
    // count stays there.
    dataBytes_ = bytes > kMaxDataBytes - dataBytes_ ? kMaxDataBytes : dataBytes_ + bytes;
    position_[0] = 0;
    position_[1] = 2;
}

void WaveFileSink::complete() {
    if (rewindable_ && !writeSize(*file_, kDataSizeOffset, dataBytes_))
        showWarning(output_messages::kWaveFileDataSizeFailed);
    if (rewindable_ && !writeSize(*file_, kRiffSizeOffset, kHeaderBytes - 8 + dataBytes_))
        showWarning(output_messages::kWaveFileRiffSizeFailed);
    if (!file_->close()) showWarning(output_messages::kWaveFileCloseFailed);
}
