// SPDX-License-Identifier: MIT
#include "cli/stream_description.h"

#include <cstdio>

#include "player/stream_properties.h"

namespace {

// Describes an opened MPEG file as plain text, joined from two text classes, or as a single JSON
// object. For JSON the sample count is worked out first, because the length in seconds derives
// from it; the fields then go into a JsonObject in the order they are printed. Keys and text
// values pass through the escaping here, while numbers and flags are added bare. Bytes from 0x80
// up are copied unchanged, so the result is valid UTF-8 only if the input was.
std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            quoted += escaped;
        } else {
            quoted += char(c);
        }
    }
    return quoted + "\"";
}

// The fields of an object in the order they are added.
class JsonObject {
public:
    // The value must already be valid JSON, as it goes in unescaped. An empty text_ marks the
    // first field: adding layer 3 gives {"layer": 3 and later fields start with a comma.
    void add(const char* key, const std::string& json) {
        text_ += (text_.empty() ? "{" : ", ") + jsonString(key) + ": " + json;
    }
    void addText(const char* key, const std::string& value) { add(key, jsonString(value)); }
    void addNumber(const char* key, uint64_t value) { add(key, std::to_string(value)); }
    void addFlag(const char* key, bool value) { add(key, value ? "true" : "false"); }
    // Closes a copy, so fields can still be added afterwards. The opening brace comes with the
    // first field, so at least one is needed.
    std::string text() const { return text_ + "}"; }

private:
    std::string text_;
};

// Samples per channel of the source signal: the frames' less the encoder's delay and
// padding where its tag gives them.
uint64_t sourceSamples(const FrameHeader& header, unsigned frames) {
    // Widened before multiplying: 5,000,000 frames of 1152 samples make 5,760,000,000, too many
    // for 32 bits.
    uint64_t samples = uint64_t(frames) * uint64_t(header.audioHeader().samplesPerFrame());
    if (std::optional<SourceSamples> source = header.sourceSamples()) {
        uint64_t trimmed = source->first + uint64_t(source->after);
        // The unsigned difference would wrap if the tag trims more than there is: 1152 samples
        // less 1500 gives 0.
        samples = samples > trimmed ? samples - trimmed : 0;
    }
    return samples;
}

}  // namespace

std::string describe(const MpegOpening& opening) {
    return StreamPropertiesText(*opening.header, *opening.stream, opening.length) +
           TrackTagsText(opening.tags);
}

std::string describeAsJson(const std::string& name, const MpegOpening& opening) {
    const FrameHeader& header = *opening.header;
    const FrameHeader audio = header.audioHeader();
    // The average counts only for a variable bitrate and when it is not zero; otherwise the audio
    // header's own bitrate stands.
    unsigned bitrate = header.variableBitrate() && header.averageBitrate() ? header.averageBitrate()
                                                                          : audio.bitrate();
    const uint64_t samples = sourceSamples(header, opening.length);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", double(samples) / audio.frequency());
    JsonObject object;
    object.addText("file", name);
    object.addText("version", audio.versionName());
    object.addNumber("layer", unsigned(audio.layer()));
    object.addText("mode", audio.modeName());
    object.addNumber("sampleRate", audio.frequency());
    object.addNumber("bitrate", bitrate);
    object.addFlag("vbr", header.variableBitrate());
    // In MPEG audio a protection bit of 0 means that a checksum follows the header, hence the
    // inverted test.
    object.addFlag("checksums", audio.protectionBit() == 0);
    object.addFlag("original", audio.original());
    object.addFlag("copyright", audio.copyright());
    object.addNumber("frames", opening.length);
    object.add("seconds", seconds);
    object.addNumber("samples", samples);
    object.addNumber("fileBytes", opening.stream->fileSize());
    // Row order is output order, and a further text tag needs only a row here.
    static constexpr struct {
        const char* key;
        std::string TrackTags::*field;
    } kTags[] = {{"title", &TrackTags::title}, {"artist", &TrackTags::artist},
                 {"album", &TrackTags::album}, {"track", &TrackTags::track},
                 {"year", &TrackTags::year}};
    for (const auto& tag : kTags)
        if (!(opening.tags.*tag.field).empty()) object.addText(tag.key, opening.tags.*tag.field);
    static constexpr struct {
        const char* key;
        ReplayGain::Value value;
    } kGains[] = {{"trackGain", &ReplayGain::trackGain}, {"trackPeak", &ReplayGain::trackPeak},
                  {"albumGain", &ReplayGain::albumGain}, {"albumPeak", &ReplayGain::albumPeak}};
    for (const auto& gain : kGains) {
        // Tests presence, not value, so a gain of exactly 0 is still printed.
        if (const std::optional<float>& value = opening.tags.replayGain.*gain.value) {
            char number[32];
            std::snprintf(number, sizeof number, "%.6g", double(*value));
            object.add(gain.key, number);
        }
    }
    return object.text();
}
