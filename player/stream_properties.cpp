// SPDX-License-Identifier: MIT
#include "player/stream_properties.h"

#include <cmath>

#include "player/format_time.h"

namespace {
// Builds the properties box text in two pieces: the stream's lines, then the tag lines, which
// start with a newline so that they can be appended as they are. The stream part reads two
// headers: the one passed in gives the bit rate average, frame count and timing, and the audio
// header it returns gives the other fields.
const char* yesNo(bool value) { return value ? "Yes" : "No"; }
const char* orEmpty(const char* text) { return text ? text : ""; }

std::string kbpsText(unsigned bitsPerSecond) {
    return std::to_string((bitsPerSecond + 500) / 1000) + " kbit/s";
}

// Frames of differing rates show their average over the file, marked as variable; a
// free-format stream the rate its frames' size gives.
std::string bitrateText(const FrameHeader& header, const FrameHeader& audio) {
    if (audio.layer() == 0) return {};
    if (audio.bitrateIndex() == 15) return "forbidden";
    if (audio.bitrateIndex() == 0) {
        std::string text = "free format";
        return audio.bitrate() ? text + ", " + kbpsText(audio.bitrate()) : text;
    }
    unsigned average = header.averageBitrate();
    if (header.variableBitrate() && average) return kbpsText(average) + " (VBR)";
    return kbpsText(audio.bitrate());
}
// The value with a fixed number of decimals, signed when asked ("+3.50"); written here,
// as the C library's formatter would add tens of kilobytes to Tarvoly.exe. Gains and
// peaks are small enough for 32 bits.
std::string fixedText(float value, int decimals, bool sign) {
    uint32_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    auto units = static_cast<uint32_t>(std::fabs(value) * float(scale) + 0.5f);
    std::string fraction = std::to_string(units % scale);
    fraction.insert(0, size_t(decimals) - fraction.size(), '0');
    const char* mark = value < 0 && units != 0 ? "-" : sign ? "+" : "";
    return mark + std::to_string(units / scale) + "." + fraction;
}

// "Track gain : -6.50 dB" and the like for each value the file gives.
std::string replayGainText(const ReplayGain& gain) {
    static constexpr struct {
        const char* label;
        ReplayGain::Value value;
        bool isGain;
    } kLines[] = {
        {"\nTrack gain : ", &ReplayGain::trackGain, true},
        {"\nTrack peak : ", &ReplayGain::trackPeak, false},
        {"\nAlbum gain : ", &ReplayGain::albumGain, true},
        {"\nAlbum peak : ", &ReplayGain::albumPeak, false},
    };
    std::string text;
    for (const auto& line : kLines) {
        const std::optional<float>& value = gain.*line.value;
        if (!value) continue;
        text += line.label;
        text += line.isGain ? fixedText(*value, 2, true) + " dB" : fixedText(*value, 6, false);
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
    // MPEG audio stores this bit inverted: 0 means that a checksum follows the header.
    text += yesNo(audio.protectionBit() == 0);
    text += "\nOriginal?        : ";
    text += yesNo(audio.original());
    text += "\nCopyright?     : ";
    text += yesNo(audio.copyright());
    text += "\n\nFrames  :  ";
    text += std::to_string(length);
    text += "\nLength  : ";
    // The test comes before the cast because converting a negative double to an unsigned integer
    // is undefined.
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
