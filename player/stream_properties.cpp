// SPDX-License-Identifier: MIT
#include "player/stream_properties.h"

#include <cstdio>

#include "player/format_time.h"

namespace {
const char* yesNo(bool value) { return value ? "Yes" : "No"; }
const char* orEmpty(const char* text) { return text ? text : ""; }

// Frames of differing rates show their average over the file, marked as variable.
std::string bitrateText(const FrameHeader& header, const FrameHeader& audio) {
    unsigned average = header.averageBitrate();
    if (header.variableBitrate() && average) return std::to_string((average + 500) / 1000) + " kbit/s (VBR)";
    return orEmpty(audio.bitrateName());
}
// "Track gain : -6.50 dB" and the like for each value the file gives.
std::string replayGainText(const ReplayGain& gain) {
    static constexpr struct {
        const char* label;
        ReplayGain::Value value;
        const char* format;
    } kLines[] = {
        {"\nTrack gain : ", &ReplayGain::trackGain, "%+.2f dB"},
        {"\nTrack peak : ", &ReplayGain::trackPeak, "%.6f"},
        {"\nAlbum gain : ", &ReplayGain::albumGain, "%+.2f dB"},
        {"\nAlbum peak : ", &ReplayGain::albumPeak, "%.6f"},
    };
    std::string text;
    for (const auto& line : kLines) {
        const std::optional<float>& value = gain.*line.value;
        if (!value) continue;
        char number[32];
        std::snprintf(number, sizeof number, line.format, double(*value));
        text += line.label;
        text += number;
    }
    return text;
}
}  // namespace

std::string StreamPropertiesText(const FrameHeader& header, const MpegStream& stream,
                                 unsigned length) {
    // A length grown in play past the frames counted (see PlayerState) is the longer.
    double lengthMs = length > header.frameCount(stream)
                          ? double(length) * header.msPerFrame()
                          : header.lengthMs(stream);
    // The fields of the audio, not of an encoder's tag frame before it.
    const FrameHeader audio = header.audioHeader();
    std::string text;
    text += "Version: ";
    text += audio.versionName();
    text += "\nLayer :  ";
    text += orEmpty(audio.layerName());
    text += "\nMode : ";
    text += audio.modeName();
    text += "\nSample Frequency : ";
    text += orEmpty(audio.frequencyName());
    text += "\nBitrate: ";
    text += bitrateText(header, audio);
    text += "\nChecksums? : ";
    text += yesNo(audio.protectionBit() == 0);
    text += "\nOriginal?        : ";
    text += yesNo(audio.original());
    text += "\nCopyright?     : ";
    text += yesNo(audio.copyright());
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
    if (tags.empty() && tags.replayGain.empty()) return {};
    std::string text = "\n";
    for (const auto& line : kLines) {
        if (!(tags.*line.field).empty()) text += line.label + tags.*line.field;
    }
    return text + replayGainText(tags.replayGain);
}
