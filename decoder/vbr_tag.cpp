// SPDX-License-Identifier: MIT
#include "decoder/vbr_tag.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "decoder/header_word.h"

namespace {

constexpr uint32_t kHasFrames = 1;
constexpr uint32_t kHasBytes = 2;
constexpr uint32_t kHasToc = 4;
constexpr uint32_t kHasQuality = 8;
constexpr size_t kIdBytes = 4;
constexpr size_t kXingFixedBytes = 8;    // id, flags
constexpr size_t kLameBytes = 36;        // version text to the tag's own CRC
constexpr size_t kLameVersionBytes = 9;
constexpr size_t kLameDelayAt = 21;      // delay and padding: 12 bits each
constexpr size_t kLamePeakAt = 11;       // the peak, fixed point with 2^23 for full scale
constexpr size_t kLameGainsAt = 15;      // two ReplayGain fields of 16 bits
constexpr double kLamePeakScale = 8388608.0;
constexpr size_t kVbriAt = 4 + 32;       // always after 32 bytes, whatever the mode
constexpr size_t kVbriFixedBytes = 26;
constexpr int kTocScale = 256;

bool fits(size_t size, size_t at, size_t count) { return at <= size && count <= size - at; }

uint32_t bigEndian(const uint8_t* bytes, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

// An encoder's version text starts with a letter and is printable.
std::string versionText(const uint8_t* bytes) {
    if (!std::isalpha(bytes[0])) return {};
    std::string text;
    for (size_t i = 0; i < kLameVersionBytes && bytes[i] >= 0x20 && bytes[i] < 0x7F; ++i)
        text += char(bytes[i]);
    return text;
}

// A ReplayGain field: a name (1 radio, 2 audiophile), who set it (0: nobody), a sign
// and tenths of a dB.
void readLameGain(uint32_t field, std::optional<float>& radio, std::optional<float>& audiophile) {
    uint32_t name = field >> 13;
    uint32_t originator = (field >> 10) & 7;
    if (originator == 0 || (name != 1 && name != 2)) return;
    float gain = float(field & 0x1FF) / 10.0f;
    if (field & 0x200) gain = -gain;
    (name == 1 ? radio : audiophile) = gain;
}

}  // namespace

std::optional<VbrTag> VbrTag::read(const uint8_t* frame, size_t size) {
    if (!fits(size, 0, 4)) return std::nullopt;
    const HeaderWord header = HeaderWord::of(frame);
    if (header.layer() != 3) return std::nullopt;
    VbrTag tag;
    tag.tagFrameBytes_ = uint32_t(size);
    // Xing's tag stands where the frame's main data would begin.
    const size_t xingAt = size_t(header.bytesBeforeMainData());
    if (tag.readXing(frame, size, xingAt) || tag.readVbri(frame, size)) return tag;
    return std::nullopt;
}

bool VbrTag::readXing(const uint8_t* frame, size_t size, size_t at) {
    if (!fits(size, at, kXingFixedBytes)) return false;
    const uint8_t* id = frame + at;
    if (std::memcmp(id, "Xing", kIdBytes) == 0)
        kind_ = Kind::kXing;
    else if (std::memcmp(id, "Info", kIdBytes) == 0)
        kind_ = Kind::kInfo;
    else
        return false;
    uint32_t flags = bigEndian(id + kIdBytes, 4);
    size_t next = at + kXingFixedBytes;
    // Fields follow in flag order; one that does not fit ends the tag.
    auto field = [&](uint32_t flag, size_t count) {
        if (!(flags & flag)) return true;
        if (!fits(size, next, count)) return false;
        next += count;
        return true;
    };
    if (!field(kHasFrames, 4)) return true;
    if (flags & kHasFrames) frames_ = bigEndian(frame + next - 4, 4);
    if (!field(kHasBytes, 4)) return true;
    if (flags & kHasBytes) bytes_ = bigEndian(frame + next - 4, 4);
    if (!field(kHasToc, kTocEntries)) return true;
    if (flags & kHasToc) {
        std::memcpy(toc_.data(), frame + next - kTocEntries, kTocEntries);
        hasToc_ = std::is_sorted(toc_.begin(), toc_.end());  // a table going back is no table
    }
    if (!field(kHasQuality, 4)) return true;
    if (flags & kHasQuality) quality_ = bigEndian(frame + next - 4, 4);
    readLame(frame, size, next);
    return true;
}

void VbrTag::readLame(const uint8_t* frame, size_t size, size_t at) {
    if (!fits(size, at, kLameBytes)) return;
    const uint8_t* lame = frame + at;
    encoder_ = versionText(lame);
    if (encoder_.empty()) return;
    hasLame_ = true;
    uint32_t delayAndPadding = bigEndian(lame + kLameDelayAt, 3);
    encoderDelay_ = int(delayAndPadding >> 12);
    encoderPadding_ = int(delayAndPadding & 0xFFF);
    if (uint32_t peak = bigEndian(lame + kLamePeakAt, 4)) peak_ = float(peak / kLamePeakScale);
    for (size_t i = 0; i < 2; ++i)
        readLameGain(bigEndian(lame + kLameGainsAt + 2 * i, 2), radioGain_, audiophileGain_);
}

bool VbrTag::readVbri(const uint8_t* frame, size_t size) {
    if (!fits(size, kVbriAt, kVbriFixedBytes)) return false;
    const uint8_t* vbri = frame + kVbriAt;
    if (std::memcmp(vbri, "VBRI", kIdBytes) != 0) return false;
    kind_ = Kind::kVbri;
    vbriDelay_ = int(bigEndian(vbri + 6, 2));
    quality_ = bigEndian(vbri + 8, 2);
    bytes_ = bigEndian(vbri + 10, 4);
    frames_ = bigEndian(vbri + 14, 4);
    uint32_t entries = bigEndian(vbri + 18, 2);
    uint32_t scale = bigEndian(vbri + 20, 2);
    uint32_t entryBytes = bigEndian(vbri + 22, 2);
    uint32_t framesPerEntry = bigEndian(vbri + 24, 2);
    if (entryBytes < 1 || entryBytes > 4 || framesPerEntry == 0 ||
        !fits(size, kVbriAt + kVbriFixedBytes, size_t(entries) * entryBytes))
        return true;  // the counts stand without a table
    const uint8_t* entry = vbri + kVbriFixedBytes;
    std::vector<uint32_t> table;
    for (uint32_t i = 0; i < entries; ++i, entry += entryBytes) {
        uint64_t bytes = uint64_t(bigEndian(entry, entryBytes)) * scale;
        if (bytes > UINT32_MAX) return true;
        table.push_back(uint32_t(bytes));
    }
    seekTable_ = std::move(table);
    framesPerEntry_ = framesPerEntry;
    return true;
}

std::optional<EncoderTrim> VbrTag::trim() const {
    if (hasLame_) return EncoderTrim{encoderDelay_, encoderPadding_};
    if (kind_ == Kind::kVbri) return EncoderTrim{vbriDelay_, 0};
    return std::nullopt;
}

std::optional<uint32_t> VbrTag::audioOffsetOf(uint32_t frame) const {
    std::optional<uint32_t> offset = kind_ == Kind::kVbri ? tableOffset(frame) : tocOffset(frame);
    if (offset) return offset;
    // The average frame: the byte count includes the tag's own frame.
    if (!frames_ || *frames_ == 0 || !bytes_ || *bytes_ <= tagFrameBytes_) return std::nullopt;
    uint64_t audioBytes = *bytes_ - tagFrameBytes_;
    return uint32_t(std::min<uint64_t>(uint64_t(frame) * audioBytes / *frames_, audioBytes));
}

// The table gives the byte position, in 256ths of the byte count from the tag's frame,
// at each hundredth of the frames; between entries the position is interpolated.
std::optional<uint32_t> VbrTag::tocOffset(uint32_t frame) const {
    if (!hasToc_ || !frames_ || *frames_ == 0 || !bytes_) return std::nullopt;
    double percent = std::min(100.0, double(frame) * 100.0 / *frames_);
    int entry = std::min(int(percent), kTocEntries - 1);
    double from = toc_[size_t(entry)];
    double to = entry + 1 < kTocEntries ? toc_[size_t(entry) + 1] : kTocScale;
    double scaled = from + (to - from) * (percent - entry);
    double offset = scaled / kTocScale * *bytes_ - tagFrameBytes_;
    return uint32_t(std::max(0.0, offset));
}

// VBRI's table: the bytes of each run of frames, from the first audio frame.
std::optional<uint32_t> VbrTag::tableOffset(uint32_t frame) const {
    if (seekTable_.empty()) return std::nullopt;
    uint64_t offset = 0;
    uint32_t run = frame / framesPerEntry_;
    for (uint32_t i = 0; i < run && i < seekTable_.size(); ++i) offset += seekTable_[i];
    if (run < seekTable_.size())
        offset += uint64_t(seekTable_[run]) * (frame % framesPerEntry_) / framesPerEntry_;
    return uint32_t(std::min<uint64_t>(offset, UINT32_MAX));
}
