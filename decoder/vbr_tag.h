// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Samples the encoder put before the signal and after it, as LAME counts them (the
// decoder's own delay is part of the padding).
struct EncoderTrim {
    int delay;
    int padding;
};

// What an encoder writes into the first frame of a file instead of audio: a "Xing" or
// "Info" tag, possibly followed by LAME's extension, or a "VBRI" tag. Counts are of the
// audio frames after the tag's own frame.
class VbrTag {
public:
    enum class Kind { kXing, kInfo, kVbri };
    static constexpr int kTocEntries = 100;
    // Output samples that a decoder's synthesis puts before the first coded sample.
    static constexpr int kDecoderDelay = 529;

    // The tag of a Layer III frame: frame holds the whole frame, header included. No
    // tag when the frame has none or the tag's fixed part does not fit; optional
    // fields that do not fit whole are left out. Nothing past size is read.
    static std::optional<VbrTag> read(const uint8_t* frame, size_t size);

    Kind kind() const { return kind_; }
    // Size of the tag's own frame in bytes, header included.
    uint32_t tagFrameBytes() const { return tagFrameBytes_; }
    std::optional<uint32_t> frames() const { return frames_; }
    std::optional<uint32_t> bytes() const { return bytes_; }
    std::optional<uint32_t> quality() const { return quality_; }
    bool hasToc() const { return hasToc_; }
    const std::array<uint8_t, kTocEntries>& toc() const { return toc_; }
    // VBRI: bytes of each run of framesPerEntry frames.
    const std::vector<uint32_t>& seekTable() const { return seekTable_; }
    uint32_t framesPerEntry() const { return framesPerEntry_; }
    // The LAME extension and its encoder version text (its delay and padding: trim()).
    bool hasLame() const { return hasLame_; }
    const std::string& encoder() const { return encoder_; }
    // LAME's delay and padding; VBRI's delay, without a padding; else nothing.
    std::optional<EncoderTrim> trim() const;
    // Its ReplayGain: the radio (track) and audiophile (album) gains in dB and the
    // peak as a fraction of full scale, where the encoder set them.
    std::optional<float> radioGain() const { return radioGain_; }
    std::optional<float> audiophileGain() const { return audiophileGain_; }
    std::optional<float> peak() const { return peak_; }

    // Where the given audio frame starts, in bytes from the first audio frame, as far
    // as the tag can tell; nothing when it holds neither a table nor both counts.
    std::optional<uint32_t> audioOffsetOf(uint32_t frame) const;

private:
    VbrTag() = default;
    bool readXing(const uint8_t* frame, size_t size, size_t at);
    void readLame(const uint8_t* frame, size_t size, size_t at);
    bool readVbri(const uint8_t* frame, size_t size);
    std::optional<uint32_t> tocOffset(uint32_t frame) const;
    std::optional<uint32_t> tableOffset(uint32_t frame) const;

    Kind kind_ = Kind::kXing;
    uint32_t tagFrameBytes_ = 0;
    std::optional<uint32_t> frames_;
    std::optional<uint32_t> bytes_;
    std::optional<uint32_t> quality_;
    bool hasToc_ = false;
    std::array<uint8_t, kTocEntries> toc_ = {};
    std::vector<uint32_t> seekTable_;
    uint32_t framesPerEntry_ = 0;
    bool hasLame_ = false;
    std::string encoder_;
    int encoderDelay_ = 0;
    int encoderPadding_ = 0;
    int vbriDelay_ = 0;
    std::optional<float> radioGain_;
    std::optional<float> audiophileGain_;
    std::optional<float> peak_;
};
