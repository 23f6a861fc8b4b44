// SPDX-License-Identifier: MIT
// ReplayGain from every place a file keeps it (ID3v2 user text and RVA2, APE items,
// LAME's tag), the precedence among them, and the gain each mode applies.
#include "tags/replay_gain.h"

#include <cmath>
#include <optional>

#include "frame_builder.h"
#include "platform/memory_file.h"
#include "player/replay_gain_policy.h"
#include "tag_builder.h"
#include "tags/track_tags.h"
#include "test_support.h"
#include "track_tag_builder.h"

namespace {

using namespace track_tag_builder;
using Mode = ReplayGainPolicy::Mode;

// The leading 3 is the ID3v2 code for UTF-8; one zero byte parts the description from the value.
Bytes userText(int version, const std::string& description, const std::string& value) {
    return frame(version, "TXXX", Bytes{3} + bytes(description) + Bytes{0} + bytes(value));
}

// Encoding 1 is UTF-16 with a byte order mark, where the separator takes two zero bytes.
Bytes userTextUtf16(const std::u16string& description, const std::u16string& value) {
    return frame(3, "TXXX", Bytes{1} + utf16(description, false, true) + Bytes{0, 0} +
                                utf16(value, false, true));
}

// RVA2 with the master volume's adjustment (in dB) and a 16-bit peak.
Bytes volumeFrame(const std::string& identification, double db, uint16_t peak) {
    // RVA2 keeps the gain as a signed 16-bit number of 1/512 dB steps: -7.5 dB is -3840, stored as
    // 0xF100.
    auto adjustment = uint16_t(int16_t(std::lround(db * 512)));
    // After the identification and its NUL come channel type 1, the master volume, then the gain,
    // then the peak's width in bits, which tells a reader that two bytes of peak follow.
    return frame(4, "RVA2", bytes(identification) + Bytes{0} + Bytes{1} + bigEndian(adjustment, 2) +
                                Bytes{16} + bigEndian(peak, 2));
}

// A LAME ReplayGain field: name 1 radio, 2 audiophile; set automatically.
uint16_t lameGain(int name, double db) {
    // From the top: three bits of name, three for who set it, a sign bit and nine bits of tenths
    // of a dB. Radio at -8.3 dB is 0x2000 + 0x0C00 + 0x0200 + 83 = 0x2E53. The size must stay
    // below 51.2 dB or it would run into the sign bit.
    return uint16_t(name << 13 | 3 << 10 | (db < 0 ? 1 << 9 : 0) | std::lround(std::fabs(db) * 10));
}

// The audio: LAME's tag frame (with the given gains, none when both are 0) and a few
// frames after it.
Bytes mp3(uint16_t radio = 0, uint16_t audiophile = 0, uint32_t peak = 0) {
    XingFields fields;
    fields.lame = true;
    // Matches the number of silent frames added below.
    fields.frames = 3;
    fields.radioGain = radio;
    fields.audiophileGain = audiophile;
    fields.peak = peak;
    Bytes file = xingFrame(kMpeg1Stereo, fields);
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> silent = layer3Frame(kMpeg1Stereo);
        padToFrameSize(silent);
        file = file + silent;
    }
    return file;
}

// What the player finds in a file: the tags' gains, then LAME's where they give none.
ReplayGain gainsOf(const Bytes& file) {
    platform::MemoryFile input(file);
    ReplayGain gain = TrackTags::read(input).replayGain;
    // The order matters: the encoder's gains may only fill what the tags left empty, so the tags
    // are read first. If the stream does not open, the tags' gains stand alone.
    OpenedStream opened(file);
    if (opened.opened) addEncoderGains(opened.header, gain);
    return gain;
}

// Turns the factor the policy would apply back into dB, so that cases can be compared with the
// figures written in the tags.
double appliedDb(const ReplayGain& gain, Mode mode) {
    ReplayGainPolicy policy;
    policy.mode = mode;
    // With this on, a stored peak could hold a raised gain down, and the result would no longer be
    // the tag's own figure.
    policy.preventClipping = false;
    return 20 * std::log10(policy.linearGain(gain));
}

// An expected 0 dB means that no usable gain was found, so the audio is left at its own level.
struct TagCase {
    const char* name;
    Bytes file;
    double trackDb;  // the gain Track applies
    double albumDb;  // and Album
};

// Where only one usable gain exists, both columns expect it, since each mode falls back to the
// other's gain. In the case of fields nobody set, 1 << 13 | 83 has a name and 8.3 dB but zeros in
// the bits for who set it, and so counts as no gain. "12,3 dB" shows that a decimal comma is read,
// while "-inf" and -250 dB are dropped.
const TagCase kTagCases[] = {
    {"2.3 user text in capitals",
     id3v2(3, 0, userText(3, "REPLAYGAIN_TRACK_GAIN", "-6.50 dB") +
                     userText(3, "REPLAYGAIN_ALBUM_GAIN", "-4.00 dB")) + mp3(),
     -6.5, -4.0},
    {"2.4 user text in small letters, the track's alone serves the album too",
     id3v2(4, 0, userText(4, "replaygain_track_gain", "+3.5 dB")) + mp3(), 3.5, 3.5},
    {"UTF-16 user text, the album's alone serves the track too",
     id3v2(3, 0, userTextUtf16(u"Replaygain_Album_Gain", u"-2.25 dB")) + mp3(), -2.25, -2.25},
    {"RVA2 of track and album",
     id3v2(4, 0, volumeFrame("track", -7.5, 0x6000) + volumeFrame("album", -5.0, 0x7000)) + mp3(),
     -7.5, -5.0},
    {"RVA2 of another kind is not ReplayGain",
     id3v2(4, 0, volumeFrame("mixing", -7.5, 0x6000)) + mp3(), 0, 0},
    {"APE items in any case",
     mp3() + ape({{"Replaygain_Track_Gain", bytes("-1.5 dB")},
                  {"REPLAYGAIN_ALBUM_GAIN", bytes("-3 dB")}},
                 false),
     -1.5, -3.0},
    {"ID3v2 before APE, APE filling what ID3v2 lacks",
     id3v2(3, 0, userText(3, "REPLAYGAIN_TRACK_GAIN", "-6 dB")) + mp3() +
         ape({{"REPLAYGAIN_TRACK_GAIN", bytes("-1 dB")}, {"REPLAYGAIN_ALBUM_GAIN", bytes("-2 dB")}},
             false),
     -6.0, -2.0},
    {"LAME's fields alone: radio for the track, audiophile for the album",
     mp3(lameGain(1, -8.3), lameGain(2, -5.0)), -8.3, -5.0},
    {"a tagger's gain before LAME's, LAME's where the tagger gave none",
     id3v2(3, 0, userText(3, "REPLAYGAIN_TRACK_GAIN", "-6.5 dB")) +
         mp3(lameGain(1, -8.3), lameGain(2, -5.0)),
     -6.5, -5.0},
    {"LAME's fields nobody set",
     mp3(uint16_t(1 << 13 | 83), uint16_t(2 << 13 | 50)), 0, 0},
    {"a gain that is no number falls back to the other",
     id3v2(3, 0, userText(3, "REPLAYGAIN_TRACK_GAIN", "-inf") +
                     userText(3, "REPLAYGAIN_ALBUM_GAIN", "12,3 dB")) + mp3(),
     12.3, 12.3},
    {"an absurd gain is none",
     id3v2(3, 0, userText(3, "REPLAYGAIN_TRACK_GAIN", "-250 dB")) + mp3(), 0, 0},
    {"no gains at all", id3v2(3, 0, userText(3, "SOMETHING_ELSE", "-6 dB")) + mp3(), 0, 0},
};

TEST(ReplayGainTest, TheGainOfEachModeFromEveryKindOfTag) {
    for (const TagCase& c : kTagCases) {
        ReplayGain gain = gainsOf(c.file);
        EXPECT_NEAR(appliedDb(gain, Mode::kTrack), c.trackDb, 1e-4) << c.name;
        EXPECT_NEAR(appliedDb(gain, Mode::kAlbum), c.albumDb, 1e-4) << c.name;
        // Compared exactly: with the mode off the factor has to be 1 itself, whose logarithm is 0,
        // and not merely close to it.
        EXPECT_EQ(appliedDb(gain, Mode::kOff), 0.0) << c.name;
    }
}

TEST(ReplayGainTest, PeaksFromEachKindOfTag) {
    ReplayGain rva2 = gainsOf(id3v2(4, 0, volumeFrame("track", -1, 0x4000)) + mp3());
    // In 16 bits full scale is 0x8000, so 0x4000 is 0.5.
    EXPECT_NEAR(*rva2.trackPeak, 0.5, 1e-6);
    ReplayGain lame = gainsOf(mp3(lameGain(1, 2.0), 0, 0x600000));
    // LAME's peak has full scale at 0x800000, so 0x600000 is 0.75. The tag has one peak only, and
    // it serves both track and album.
    EXPECT_NEAR(*lame.trackPeak, 0.75, 1e-6);
    EXPECT_NEAR(*lame.albumPeak, 0.75, 1e-6);
    ReplayGain text = gainsOf(id3v2(3, 0, userText(3, "REPLAYGAIN_TRACK_PEAK", "0.988")) + mp3());
    EXPECT_NEAR(*text.trackPeak, 0.988, 1e-6);
    EXPECT_FALSE(gainsOf(mp3(lameGain(1, 2.0))).trackPeak);  // 0: LAME did not measure it
    // 0xF0000000 / 0x800000 would be 480 times full scale.
    EXPECT_FALSE(gainsOf(mp3(lameGain(1, 2.0), 0, 0xF0000000)).trackPeak);  // absurd
}

TEST(ReplayGainTest, GainAndPeakTexts) {
    // Empty braces mean the text must be refused. Spaces around the number, a comma and a missing
    // or capital unit are accepted; exponents, hexadecimal, trailing words and +99 dB are not,
    // though -60 still is.
    const std::pair<const char*, std::optional<float>> gains[] = {
        {"-6.20 dB", -6.2f}, {"+3.5 dB", 3.5f}, {" -3 ", -3.0f},  {"12,3 dB", 12.3f},
        {"0 DB", 0.0f},      {"-60", -60.0f},   {"-inf", {}},     {"nan", {}},
        {"inf dB", {}},      {"loud", {}},      {"", {}},         {"-6.2 dB extra", {}},
        {"1.2.3", {}},       {"+99 dB", {}},    {"1e3", {}},      {"0x10", {}},
    };
    for (auto [text, value] : gains) {
        std::optional<float> parsed = ReplayGain::parseGain(text);
        EXPECT_EQ(parsed.has_value(), value.has_value()) << text;
        // Both are tested so that a mismatch, already reported above, does not read an empty
        // optional.
        if (parsed && value) {
            EXPECT_NEAR(*parsed, *value, 1e-5) << text;
        }
    }
    // A peak may pass full scale, as decoded audio can, but 4.5 is already refused, and so are a
    // sign below zero and a unit.
    EXPECT_NEAR(*ReplayGain::parsePeak("1.2"), 1.2f, 1e-6);
    for (const char* text : {"-0.5", "0.5 dB", "1000", "4.5", "peak"})
        EXPECT_FALSE(ReplayGain::parsePeak(text)) << text;
}

// The pre-amp raises tagged files only, files without gains get their own, and the
// peak holds any gain down to full scale unless that is switched off.
TEST(ReplayGainTest, PreampUntaggedGainAndClippingPrevention) {
    // +6 dB is a factor of about 1.995, which takes the peak of 0.8 to about 1.6. Holding it to
    // full scale allows no more than 1 / 0.8 = 1.25.
    ReplayGain loud;
    loud.trackGain = 6.0f;
    loud.trackPeak = 0.8f;
    ReplayGain quiet;
    quiet.trackGain = -6.0f;
    quiet.trackPeak = 0.8f;
    struct Case {
        const char* name;
        // A reference: the unnamed ReplayGain() objects in the table are bound by brace
        // initialization and so live as long as the table.
        const ReplayGain& gain;
        float preampDb;
        float untaggedDb;
        bool preventClipping;
        double linear;
    } const cases[] = {
        {"held to the peak", loud, 0, 0, true, 1 / 0.8},
        {"clipping allowed", loud, 0, 0, false, std::pow(10.0, 6.0 / 20)},
        {"below the peak's limit", quiet, 0, 0, true, std::pow(10.0, -6.0 / 20)},
        {"the pre-amp adds", quiet, 3, 0, true, std::pow(10.0, -3.0 / 20)},
        {"the pre-amp up to the peak", quiet, 12, 0, true, 1 / 0.8},
        {"untagged: its own gain, no pre-amp", ReplayGain(), 6, -4, true,
         std::pow(10.0, -4.0 / 20)},
        {"untagged at 0 dB: exactly as decoded", ReplayGain(), 6, 0, true, 1.0},
    };
    // For the quiet gain, a pre-amp of 3 gives -6 + 3 = -3 dB, while 12 gives +6 dB, about 1.995,
    // which the peak holds to 1.25. Untagged files ignore the pre-amp of 6 and get -4 dB or
    // exactly 0.
    for (const Case& c : cases) {
        ReplayGainPolicy policy;
        policy.mode = Mode::kTrack;
        policy.preampDb = c.preampDb;
        policy.untaggedDb = c.untaggedDb;
        policy.preventClipping = c.preventClipping;
        EXPECT_NEAR(policy.linearGain(c.gain), c.linear, 1e-5) << c.name;
    }
    // A policy left at its defaults is off and gives a factor of exactly 1, even for a file that
    // has a gain.
    ReplayGainPolicy off;
    EXPECT_EQ(off.linearGain(loud), 1.0f);
}

}  // namespace
