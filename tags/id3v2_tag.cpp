// SPDX-License-Identifier: MIT
#include "tags/id3v2_tag.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tags/tag_byte_reader.h"
#include "tags/tag_text.h"
#include "platform/text_compare.h"

namespace {

constexpr uint64_t kHeaderBytes = 10;  // the footer has the header's size

// Header flags.
constexpr uint8_t kUnsynchronised = 0x80;
constexpr uint8_t kExtendedHeader = 0x40;  // 2.3 and 2.4
constexpr uint8_t kCompressedTag = 0x40;   // 2.2: a scheme never defined, unreadable
constexpr uint8_t kHasFooter = 0x10;       // 2.4

// Frame format flags of 2.3 (low byte of the frame's flags).
constexpr uint8_t kV3Compressed = 0x80;
constexpr uint8_t kV3Encrypted = 0x40;
constexpr uint8_t kV3Grouped = 0x20;
// Frame format flags of 2.4.
constexpr uint8_t kV4Grouped = 0x40;
constexpr uint8_t kV4Compressed = 0x08;
constexpr uint8_t kV4Encrypted = 0x04;
constexpr uint8_t kV4Unsynchronised = 0x02;
constexpr uint8_t kV4DataLength = 0x01;

enum Encoding : uint8_t { kLatin1, kUtf16WithBom, kUtf16BigEndian, kUtf8 };

struct FrameField {
    const char* id;
    std::string TrackTags::*field;
};

// 2.2 names frames with three letters; 2.4 dates the recording with TDRC, which
// writers also put in 2.3 tags (and TYER in 2.4 ones).
constexpr FrameField kFrameFields[] = {
    {"TIT2", &TrackTags::title}, {"TPE1", &TrackTags::artist}, {"TALB", &TrackTags::album},
    {"TRCK", &TrackTags::track}, {"TYER", &TrackTags::year},   {"TDRC", &TrackTags::year},
    {"TT2", &TrackTags::title},  {"TP1", &TrackTags::artist},  {"TAL", &TrackTags::album},
    {"TRK", &TrackTags::track},  {"TYE", &TrackTags::year},
};

// The frames that carry ReplayGain: user text ("TXXX", "TXX" in 2.2) named after the
// values, and the relative volume frame of 2.4 ("RVA2", which 2.3 writers use too).
enum class GainFrame { kNone, kUserText, kVolume };

GainFrame gainFrameOf(const uint8_t* id, size_t idBytes) {
    if (std::memcmp(id, idBytes == 3 ? "TXX" : "TXXX", idBytes) == 0) return GainFrame::kUserText;
    if (idBytes == 4 && std::memcmp(id, "RVA2", 4) == 0) return GainFrame::kVolume;
    return GainFrame::kNone;
}

// iTunes' comment: "00000000", then delay, padding and length in hexadecimal.
constexpr char kGaplessComment[] = "iTunSMPB";
constexpr int kGaplessFields = 4;
// The delay and padding fields are 12 bits wide in LAME's tag; more is no real value.
constexpr uint64_t kMaxTrimSamples = 0xFFF;

bool isComment(const uint8_t* id, size_t idBytes) {
    return std::memcmp(id, idBytes == 3 ? "COM" : "COMM", idBytes) == 0;
}

struct Header {
    int version;  // 2, 3 or 4
    uint8_t flags;
    uint32_t size;  // the bytes between header and footer
};

uint32_t syncsafe(const uint8_t* bytes) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 7 | (bytes[i] & 0x7F);
    return value;
}

uint32_t bigEndian(const uint8_t* bytes, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

// A header (magic "ID3") or footer ("3DI") of a version this reader knows.
bool parseHeader(const uint8_t* bytes, const char* magic, Header& header) {
    if (std::memcmp(bytes, magic, 3) != 0 || bytes[3] < 2 || bytes[3] > 4 || bytes[4] == 0xFF)
        return false;
    for (int i = 6; i < 10; ++i) {
        if (bytes[i] & 0x80) return false;
    }
    header = {bytes[3], bytes[5], syncsafe(bytes + 6)};
    return true;
}

bool readAt(platform::InputFile& file, uint64_t offset, uint8_t* out, uint32_t count) {
    return offset + count <= file.size() && file.seekTo(offset) &&
           file.read(out, count) == long(count);
}

std::string textOf(const std::vector<uint8_t>& data) {
    if (data.empty()) return {};
    const uint8_t* text = data.data() + 1;
    size_t size = data.size() - 1;
    switch (data[0]) {
        case kLatin1: return tag_text::fromLatin1(text, size);
        case kUtf16WithBom: return tag_text::fromUtf16WithBom(text, size);
        case kUtf16BigEndian: return tag_text::fromUtf16(text, size, true);
        case kUtf8: return tag_text::fromUtf8(text, size);
        default: return {};
    }
}

void removeUnsynchronisation(std::vector<uint8_t>& data) {
    size_t kept = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        if (i > 0 && data[i] == 0x00 && data[i - 1] == 0xFF) continue;
        data[kept++] = data[i];
    }
    data.resize(kept);
}

// A user text frame's description and value, each read in the frame's encoding; false
// when the description has no terminator.
bool splitUserText(const std::vector<uint8_t>& data, std::string& description,
                   std::string& value) {
    if (data.empty()) return false;
    bool wide = data[0] == kUtf16WithBom || data[0] == kUtf16BigEndian;
    size_t step = wide ? 2 : 1;
    size_t end = 1;
    while (end + step <= data.size() && !(data[end] == 0 && (!wide || data[end + 1] == 0)))
        end += step;
    if (end + step > data.size()) return false;
    description = textOf(std::vector<uint8_t>(data.begin(), data.begin() + long(end)));
    std::vector<uint8_t> rest = {data[0]};
    rest.insert(rest.end(), data.begin() + long(end + step), data.end());
    value = textOf(rest);
    return true;
}

// RVA2: an identification ("track" or "album"), then per channel its type, the
// adjustment in 1/512 dB and the peak in as many bits as it says. Only the master
// volume (type 1) is taken.
void readVolumeFrame(const std::vector<uint8_t>& data, ReplayGain& gain) {
    constexpr uint8_t kMasterVolume = 1;
    auto nul = std::find(data.begin(), data.end(), uint8_t(0));
    if (nul == data.end()) return;
    std::string identification = tag_text::fromLatin1(data.data(), size_t(nul - data.begin()));
    ReplayGain::Value gainValue = nullptr;
    ReplayGain::Value peakValue = nullptr;
    if (platform::equalsIgnoringCase(identification.c_str(), "track")) {
        gainValue = &ReplayGain::trackGain;
        peakValue = &ReplayGain::trackPeak;
    } else if (platform::equalsIgnoringCase(identification.c_str(), "album")) {
        gainValue = &ReplayGain::albumGain;
        peakValue = &ReplayGain::albumPeak;
    } else {
        return;
    }
    size_t at = size_t(nul - data.begin()) + 1;
    while (at + 4 <= data.size()) {
        uint8_t type = data[at];
        int16_t adjustment = int16_t(bigEndian(&data[at + 1], 2));
        uint8_t bits = data[at + 3];
        size_t peakBytes = (bits + 7u) / 8u;
        at += 4;
        if (at + peakBytes > data.size()) return;
        if (type == kMasterVolume) {
            if (!(gain.*gainValue))
                gain.*gainValue = ReplayGain::plausibleGain(adjustment / 512.0f);
            double peak = 0;
            for (size_t i = 0; i < peakBytes; ++i) peak = peak * 256 + data[at + i];
            for (int i = 1; i < bits; ++i) peak /= 2;  // full scale is 2^(bits - 1)
            if (bits > 0 && !(gain.*peakValue))
                gain.*peakValue = ReplayGain::plausiblePeak(float(peak));
            return;
        }
        at += peakBytes;
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::optional<TrackTags::Gapless> gaplessOf(const std::string& text) {
    constexpr int kMaxDigits = 16;
    uint64_t fields[kGaplessFields] = {};
    size_t at = 0;
    for (uint64_t& field : fields) {
        while (at < text.size() && text[at] == ' ') ++at;
        int digits = 0;
        for (; at < text.size() && hexDigit(text[at]) >= 0; ++at, ++digits)
            field = field << 4 | uint64_t(hexDigit(text[at]));
        if (digits == 0 || digits > kMaxDigits) return std::nullopt;
    }
    if (fields[1] > kMaxTrimSamples || fields[2] > kMaxTrimSamples) return std::nullopt;
    return TrackTags::Gapless{int(fields[1]), int(fields[2])};
}

// A comment is laid out as a user text frame with a language after the encoding.
void readComment(const std::vector<uint8_t>& data, TrackTags& tags) {
    constexpr size_t kLanguageBytes = 3;
    if (tags.gapless || data.size() < 1 + kLanguageBytes) return;
    std::vector<uint8_t> userText = {data[0]};
    userText.insert(userText.end(), data.begin() + 1 + kLanguageBytes, data.end());
    std::string description, text;
    if (splitUserText(userText, description, text) && description == kGaplessComment)
        tags.gapless = gaplessOf(text);
}

void readGainFrame(GainFrame kind, const std::vector<uint8_t>& data, ReplayGain& gain) {
    std::string description;
    std::string value;
    if (kind == GainFrame::kVolume)
        readVolumeFrame(data, gain);
    else if (splitUserText(data, description, value))
        gain.takeText(description, value);
}

std::string TrackTags::*fieldOf(const uint8_t* id, size_t idBytes) {
    for (const FrameField& entry : kFrameFields) {
        if (std::strlen(entry.id) == idBytes && std::memcmp(entry.id, id, idBytes) == 0)
            return entry.field;
    }
    return nullptr;
}

bool isFrameId(const uint8_t* id, size_t idBytes) {
    for (size_t i = 0; i < idBytes; ++i) {
        if (!((id[i] >= 'A' && id[i] <= 'Z') || (id[i] >= '0' && id[i] <= '9'))) return false;
    }
    return true;
}

// One frame's layout by version: its header, its size and the bytes the format flags
// put before the data.
class FrameReader {
public:
    explicit FrameReader(const Header& tag) : version_(tag.version), tagFlags_(tag.flags) {}

    size_t idBytes() const { return version_ == 2 ? 3 : 4; }
    size_t headerBytes() const { return version_ == 2 ? 6 : 10; }

    uint32_t size(const uint8_t* header) const {
        if (version_ == 2) return bigEndian(header + 3, 3);
        // Some writers put plain sizes in 2.4 tags: a byte with its top bit set says so.
        bool plain = version_ == 3 || ((header[4] | header[5] | header[6] | header[7]) & 0x80);
        return plain ? bigEndian(header + 4, 4) : syncsafe(header + 4);
    }

    bool readable(const uint8_t* header) const {
        uint8_t format = version_ == 2 ? 0 : header[9];
        if (version_ == 3) return !(format & (kV3Compressed | kV3Encrypted));
        return !(format & (kV4Compressed | kV4Encrypted));
    }

    // The frame's data, its format flags undone.
    std::vector<uint8_t> data(const uint8_t* header, std::vector<uint8_t> bytes) const {
        if (version_ == 2) return bytes;
        uint8_t format = header[9];
        bool v4 = version_ == 4;
        size_t extra = (format & (v4 ? kV4Grouped : kV3Grouped)) ? 1 : 0;
        // The data-length indicator only matters to compressed frames, never read.
        if (v4 && (format & kV4DataLength)) extra += 4;
        bytes.erase(bytes.begin(), bytes.begin() + std::min(extra, bytes.size()));
        // In 2.4 the tag's flag means that every frame is unsynchronised.
        if (v4 && ((format & kV4Unsynchronised) || (tagFlags_ & kUnsynchronised)))
            removeUnsynchronisation(bytes);
        return bytes;
    }

private:
    int version_;
    uint8_t tagFlags_;
};

void skipExtendedHeader(TagByteReader& in, int version) {
    uint8_t size[4];
    if (in.read(size, 4) < 4) return;
    // 2.3 counts the bytes after the size, 2.4 the whole extended header.
    if (version == 3)
        in.skip(bigEndian(size, 4));
    else
        in.skip(syncsafe(size) > 4 ? syncsafe(size) - 4 : 0);
}

// Reads the frames of the tag whose header is at start, cut to the file.
void readTag(platform::InputFile& file, uint64_t start, const Header& header, TrackTags& tags) {
    if (header.version == 2 && (header.flags & kCompressedTag)) return;
    // The whole tag is unsynchronised in 2.2 and 2.3; in 2.4 each frame is.
    bool unsynchronised = header.version < 4 && (header.flags & kUnsynchronised);
    uint64_t begin = start + kHeaderBytes;
    TagByteReader in(file, begin, begin + header.size, unsynchronised);
    if (header.version > 2 && (header.flags & kExtendedHeader))
        skipExtendedHeader(in, header.version);
    FrameReader frames(header);
    uint8_t frameHeader[10];
    // Padding (zero bytes) or anything else that is no frame ends the frames.
    while (in.read(frameHeader, frames.headerBytes()) == frames.headerBytes() &&
           isFrameId(frameHeader, frames.idBytes())) {
        uint32_t size = frames.size(frameHeader);
        std::string TrackTags::*field = fieldOf(frameHeader, frames.idBytes());
        GainFrame gainFrame = gainFrameOf(frameHeader, frames.idBytes());
        const bool comment = isComment(frameHeader, frames.idBytes());
        bool wanted = (field && (tags.*field).empty()) || gainFrame != GainFrame::kNone || comment;
        if (!wanted || !frames.readable(frameHeader)) {
            in.skip(size);
            continue;
        }
        std::vector<uint8_t> data = frames.data(frameHeader, in.readUpTo(size));
        if (field)
            tags.*field = textOf(data);
        else if (comment)
            readComment(data, tags);
        else
            readGainFrame(gainFrame, data, tags.replayGain);
    }
}

}  // namespace

namespace id3v2_tag {

bool readAtStart(platform::InputFile& file, TrackTags& tags) {
    uint8_t bytes[kHeaderBytes];
    Header header;
    if (!readAt(file, 0, bytes, kHeaderBytes) || !parseHeader(bytes, "ID3", header)) return false;
    readTag(file, 0, header, tags);
    return true;
}

bool readBefore(platform::InputFile& file, uint64_t& end, TrackTags& tags) {
    uint8_t bytes[kHeaderBytes];
    Header footer;
    if (end < kHeaderBytes || !readAt(file, end - kHeaderBytes, bytes, kHeaderBytes) ||
        !parseHeader(bytes, "3DI", footer))
        return false;
    uint64_t tagBytes = kHeaderBytes + footer.size + kHeaderBytes;
    if (tagBytes > end) return false;
    uint64_t start = end - tagBytes;
    Header header;
    if (!readAt(file, start, bytes, kHeaderBytes) || !parseHeader(bytes, "ID3", header) ||
        !(header.flags & kHasFooter))
        return false;
    header.size = footer.size;
    readTag(file, start, header, tags);
    end = start;
    return true;
}

}  // namespace id3v2_tag
