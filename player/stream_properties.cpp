// SPDX-License-Identifier: MIT
#include "player/stream_properties.h"

#include "player/format_time.h"

namespace {
const char* yesNo(bool value) { return value ? "Yes" : "No"; }
const char* orEmpty(const char* text) { return text ? text : ""; }
}  // namespace

std::string StreamPropertiesText(const FrameHeader& header, const MpegStream& stream,
                                 unsigned length) {
    // A length grown in play past the frames counted (see PlayerState) is the longer.
    double lengthMs = length > header.frameCount(stream)
                          ? double(length) * header.msPerFrame()
                          : header.lengthMs(stream);
    std::string text;
    text += "Version: ";
    text += header.versionName();
    text += "\nLayer :  ";
    text += orEmpty(header.layerName());
    text += "\nMode : ";
    text += header.modeName();
    text += "\nSample Frequency : ";
    text += orEmpty(header.frequencyName());
    text += "\nBitrate: ";
    text += orEmpty(header.bitrateName());
    text += "\nChecksums? : ";
    text += yesNo(header.protectionBit() == 0);
    text += "\nOriginal?        : ";
    text += yesNo(header.original());
    text += "\nCopyright?     : ";
    text += yesNo(header.copyright());
    text += "\n\nFrames  :  ";
    text += std::to_string(length);
    text += "\nLength  : ";
    text += FormatTime(lengthMs > 0 ? uint64_t(lengthMs) : 0);
    text += "\nFile Size : ";
    text += std::to_string(stream.fileSize() >> 10);
    text += " KB";
    return text;
}

std::string TrackTagsText(const TrackTags& tags) {
    static constexpr struct {
        const char* label;
        std::string TrackTags::*field;
    } kLines[] = {
        {"\nTitle : ", &TrackTags::title}, {"\nArtist : ", &TrackTags::artist},
        {"\nAlbum : ", &TrackTags::album}, {"\nTrack : ", &TrackTags::track},
        {"\nYear : ", &TrackTags::year},
    };
    if (tags.empty()) return {};
    std::string text = "\n";
    for (const auto& line : kLines) {
        if (!(tags.*line.field).empty()) text += line.label + tags.*line.field;
    }
    return text;
}
