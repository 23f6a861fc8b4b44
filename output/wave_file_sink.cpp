// SPDX-License-Identifier: MIT
#include "output/wave_file_sink.h"

#include "output/output_messages.h"
#include "platform/message_box.h"
#include "platform/process.h"

namespace {

constexpr uint32_t kRiffSizeOffset = 4;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The PCM sub-format's GUID, KSDATAFORMAT_SUBTYPE_PCM, as the file holds it.
constexpr uint8_t kPcmSubformat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr uint32_t kExtensibleBytes = 22;
// The largest data size whose RIFF size still fits in 32 bits; a longer file says
// this much, and readers go on to its end.
uint32_t maxDataBytes(uint32_t headerBytes) { return UINT32_MAX - (headerBytes - 8) - 1; }
// The speaker positions of WAVE_FORMAT_EXTENSIBLE: front centre, or front left and right.
uint32_t channelMask(uint32_t channels) { return channels == 1 ? 0x4 : 0x3; }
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
    void raw(const uint8_t* from, int count) {
        for (int i = 0; i < count; ++i) *next_++ = from[i];
    }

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

WaveFileSink::WaveFileSink(const PcmFormat& format, std::unique_ptr<platform::OutputFile> file,
                           std::optional<SampleFormat> floats)
    : file_(std::move(file)),
      channels_(uint32_t(format.channels)),
      frame_(channels_ * 2 * uint32_t(format.samplesPerFrame)) {
    if (!file_) fail(output_messages::kWaveFileOpenFailed);
    if (floats) {
        encoder_.emplace(*floats);
        frame_.resize(channels_ * 4 * uint32_t(format.samplesPerFrame));
    }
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

    // 16-bit samples and floats in the plain 18-byte chunk, wider integers extensible.
    const SampleFormat sampleFormat = format();
    const bool extensible = sampleFormat == SampleFormat::kS24 || sampleFormat == SampleFormat::kS32;
    const uint32_t bytes = uint32_t(bytesPerSample(sampleFormat));
    const uint16_t tag = extensible ? kFormatExtensible
                                    : sampleFormat == SampleFormat::kF32 ? kFormatFloat : kFormatPcm;
    uint8_t format[8 + 18 + kExtensibleBytes];
    LittleEndianBytes formatFields(format);
    formatFields.tag("fmt ");
    formatFields.u32(18 + (extensible ? kExtensibleBytes : 0));
    formatFields.u16(tag);
    formatFields.u16(channels_);
    formatFields.u32(frequency);
    formatFields.u32(frequency * channels_ * bytes);
    formatFields.u16(channels_ * bytes);
    formatFields.u16(8 * bytes);
    formatFields.u16(extensible ? kExtensibleBytes : 0);
    if (extensible) {
        formatFields.u16(8 * bytes);  // every bit valid
        formatFields.u32(channelMask(channels_));
        formatFields.raw(kPcmSubformat, sizeof kPcmSubformat);
    }
    const uint32_t formatBytes = 8 + 18 + (extensible ? kExtensibleBytes : 0);
    headerBytes_ = 12 + formatBytes + 8;
    if (!file_->write(format, formatBytes)) fail(output_messages::kWaveFileFormatFailed);

    uint8_t data[8];
    LittleEndianBytes dataFields(data);
    dataFields.tag("data");
    dataFields.u32(rewindable_ ? 0 : kUnknownSize);
    if (!file_->write(data, sizeof data)) fail(output_messages::kWaveFileDataFailed);
}

// A frame longer than the buffer (a later, larger layer) is cut.
void WaveFileSink::putSample(int channel, int16_t sample) {
    uint32_t& position = position_[channel];
    if (position >= frame_.size()) return;
    storeSampleBytes(frame_.data() + position, sample);
    position += channels_ * 2;
}

void WaveFileSink::putInterleavedFloats(const float* values, int channels, int count) {
    if (uint32_t(channels) != channels_) return;
    uint32_t bytes = uint32_t(bytesPerSample(encoder_->format()));
    uint32_t room = (uint32_t(frame_.size()) - position_[0]) / (channels_ * bytes);
    if (uint32_t(count) > room) count = int(room);
    encoder_->encode(values, count * channels, frame_.data() + position_[0]);
    position_[0] += uint32_t(count) * channels_ * bytes;
}

void WaveFileSink::flush(int) {
    // Only what was put: a frame shorter than the first leaves no stale samples.
    uint32_t bytes = position_[0];
    if (!file_->write(frame_.data(), bytes)) fail(output_messages::kWaveFileWriteFailed);
    const uint32_t maxData = maxDataBytes(headerBytes_);
    dataBytes_ = bytes > maxData - dataBytes_ ? maxData : dataBytes_ + bytes;
    position_[0] = 0;
    position_[1] = 2;
}

void WaveFileSink::complete() {
    if (rewindable_ && !writeSize(*file_, headerBytes_ - 4, dataBytes_))
        showWarning(output_messages::kWaveFileDataSizeFailed);
    if (rewindable_ && !writeSize(*file_, kRiffSizeOffset, headerBytes_ - 8 + dataBytes_))
        showWarning(output_messages::kWaveFileRiffSizeFailed);
    if (!file_->close()) showWarning(output_messages::kWaveFileCloseFailed);
}
