// SPDX-License-Identifier: MIT
// The properties text of every conformance vector and of the encoder fixtures.
#include <fstream>
#include <sstream>

#include "decoder/frame_header.h"
#include "platform/memory_file.h"
#include "platform/message_box.h"
#include "player/format_time.h"
#include "player/stream_properties.h"
#include "repeating_file.h"
#include "test_support.h"

namespace {

// Checks the text that StreamPropertiesText builds for MPEG audio streams, along with the tag
// lines and the time format. For files, a helper reads the first header, measures the stream and
// asks for the text; the result is compared with a table row, with a list kept beside the
// fixtures, or line by line. Two tests build their streams in memory and skip the measuring, so
// there the figures rest on the first frame and on the range passed in.
struct VectorInfo {
    const char* name;
    const char* version;
    const char* layer;
    const char* mode;
    const char* frequency;
    // Holds the whole wording after the label, so "(VBR)" and "free format," are part of the
    // comparison.
    const char* bitrate;
    const char* checksums;
    const char* original;
    const char* copyright;
    unsigned frames;  // the position bar's range
    // Whole seconds, rounded down: 410 frames of 1152 samples at 44.1 kHz last 10.71 s and show as
    // 000:10.
    const char* length;
    // Units of 1024 bytes, rounded down. A Layer II frame of 192 kbit/s at 48 kHz is 144 * 192000
    // / 48000 = 576 bytes, so the row for ILL2_mono holds 0.
    unsigned kilobytes;
};

// First-frame fields as the vectors' manifest (and mpg123) give them; frames and
// length walked (a stream cut from a broadcast, as l3-sin1k0db, plays nothing of the
// frames whose main data came before it).
const VectorInfo kVectors[] = {
    {"ILL2_center2", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL2_dual", "MPEG-1", "II", "Dual channel", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL2_dynx22", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL2_dynx31", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL2_dynx32", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL2_ext_switching", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 9, "000:00", 10},
    {"ILL2_layer1", "MPEG-1", "I", "Stereo", "44.1 kHz", "384 kbit/s", "No", "Yes", "No", 3, "000:00", 1},
    {"ILL2_layer3", "MPEG-1", "III", "Joint stereo", "48 kHz", "320 kbit/s", "No", "Yes", "No", 10, "000:00", 9},
    {"ILL2_mono", "MPEG-1", "II", "Single channel", "48 kHz", "192 kbit/s", "Yes", "No", "No", 1, "000:00", 0},
    {"ILL2_multilingual", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "Yes", "No", 1, "000:00", 1},
    {"ILL2_overalloc1", "MPEG-1", "II", "Stereo", "48 kHz", "160 kbit/s", "Yes", "No", "No", 1, "000:00", 0},
    {"ILL2_prediction", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "No", "Yes", "No", 1, "000:00", 1},
    {"ILL2_samples", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL2_scf63", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL2_tca21", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL2_tca30", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL2_tca30_PC", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL2_tca31_PC", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL2_tca31_mtx0", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL2_tca31_mtx2", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL2_tca32_PC", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL2_wrongcrc", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL4_ext_id1", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL4_sync", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL4_wrong_length1", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL4_wrong_length2", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"ILL4_wrongcrc", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 1, "000:00", 1},
    {"M2L3_bitrate_16_all", "MPEG-2 LSF", "III", "Single channel", "16 kHz", "72 kbit/s (VBR)", "No", "Yes", "No", 476, "000:17", 150},
    {"M2L3_bitrate_22_all", "MPEG-2 LSF", "III", "Single channel", "22.05 kHz", "72 kbit/s (VBR)", "No", "Yes", "No", 476, "000:12", 109},
    {"M2L3_bitrate_24_all", "MPEG-2 LSF", "III", "Single channel", "24 kHz", "72 kbit/s (VBR)", "No", "Yes", "No", 476, "000:11", 100},
    {"M2L3_compl24", "MPEG-2 LSF", "III", "Single channel", "24 kHz", "128 kbit/s", "No", "Yes", "No", 212, "000:05", 79},
    {"M2L3_noise", "MPEG-2 LSF", "III", "Joint stereo", "22.05 kHz", "96 kbit/s", "No", "Yes", "No", 386, "000:10", 118},
    {"l1-fl1", "MPEG-1", "I", "Stereo", "32 kHz", "384 kbit/s", "Yes", "Yes", "No", 49, "000:00", 27},
    {"l1-fl2", "MPEG-1", "I", "Joint stereo", "44.1 kHz", "384 kbit/s", "Yes", "Yes", "No", 49, "000:00", 20},
    {"l1-fl3", "MPEG-1", "I", "Joint stereo", "48 kHz", "384 kbit/s", "Yes", "Yes", "No", 49, "000:00", 18},
    {"l1-fl4", "MPEG-1", "I", "Single channel", "32 kHz", "32 kbit/s", "No", "Yes", "No", 49, "000:00", 2},
    {"l1-fl5", "MPEG-1", "I", "Dual channel", "48 kHz", "448 kbit/s", "Yes", "Yes", "No", 49, "000:00", 21},
    {"l1-fl6", "MPEG-1", "I", "Stereo", "44.1 kHz", "384 kbit/s", "Yes", "Yes", "No", 49, "000:00", 20},
    {"l1-fl7", "MPEG-1", "I", "Stereo", "44.1 kHz", "384 kbit/s", "Yes", "Yes", "No", 63, "000:00", 25},
    {"l1-fl8", "MPEG-1", "I", "Stereo", "44.1 kHz", "384 kbit/s", "No", "Yes", "No", 49, "000:00", 20},
    {"l2-fl10", "MPEG-1", "II", "Stereo", "32 kHz", "192 kbit/s", "Yes", "No", "No", 49, "000:01", 41},
    {"l2-fl11", "MPEG-1", "II", "Stereo", "44.1 kHz", "192 kbit/s", "Yes", "No", "No", 49, "000:01", 30},
    {"l2-fl12", "MPEG-1", "II", "Stereo", "48 kHz", "192 kbit/s", "Yes", "No", "No", 49, "000:01", 27},
    {"l2-fl13", "MPEG-1", "II", "Single channel", "32 kHz", "32 kbit/s", "No", "No", "No", 49, "000:01", 6},
    {"l2-fl14", "MPEG-1", "II", "Dual channel", "48 kHz", "384 kbit/s", "Yes", "No", "No", 16, "000:00", 18},
    {"l2-fl15", "MPEG-1", "II", "Stereo", "48 kHz", "384 kbit/s", "Yes", "No", "No", 16, "000:00", 18},
    {"l2-fl16", "MPEG-1", "II", "Stereo", "48 kHz", "256 kbit/s", "Yes", "No", "No", 63, "000:01", 47},
    {"l2-test32", "MPEG-2 LSF", "II", "Stereo", "24 kHz", "128 kbit/s", "No", "No", "No", 63, "000:03", 47},
    {"l3-compl", "MPEG-1", "III", "Single channel", "48 kHz", "64 kbit/s", "No", "Yes", "No", 216, "000:05", 40},
    {"l3-he_32khz", "MPEG-1", "III", "Single channel", "32 kHz", "142 kbit/s (VBR)", "No", "No", "No", 150, "000:05", 93},
    {"l3-he_44khz", "MPEG-1", "III", "Single channel", "44.1 kHz", "124 kbit/s (VBR)", "No", "No", "No", 410, "000:10", 162},
    {"l3-he_48khz", "MPEG-1", "III", "Single channel", "48 kHz", "142 kbit/s (VBR)", "No", "No", "No", 150, "000:03", 62},
    {"l3-he_free", "MPEG-1", "III", "Stereo", "44.1 kHz", "free format, 120 kbit/s", "No", "No", "No", 68, "000:01", 26},
    {"l3-he_mode", "MPEG-1", "III", "Single channel", "44.1 kHz", "128 kbit/s", "No", "No", "No", 128, "000:03", 52},
    {"l3-hecommon", "MPEG-1", "III", "Stereo", "44.1 kHz", "128 kbit/s", "No", "No", "No", 30, "000:00", 12},
    {"l3-si", "MPEG-1", "III", "Single channel", "44.1 kHz", "64 kbit/s", "No", "No", "No", 118, "000:03", 24},
    {"l3-si_block", "MPEG-1", "III", "Single channel", "44.1 kHz", "64 kbit/s", "No", "No", "No", 64, "000:01", 13},
    {"l3-si_huff", "MPEG-1", "III", "Single channel", "44.1 kHz", "64 kbit/s", "No", "No", "No", 75, "000:01", 15},
    {"l3-sin1k0db", "MPEG-1", "III", "Joint stereo", "44.1 kHz", "128 kbit/s", "No", "No", "No", 317, "000:08", 130},
    {"l3-test45", "MPEG-2 LSF", "III", "Joint stereo", "22.05 kHz", "146 kbit/s (VBR)", "No", "No", "No", 822, "000:21", 381},
    {"l3-test46", "MPEG-2 LSF", "III", "Joint stereo", "22.05 kHz", "160 kbit/s", "No", "No", "No", 250, "000:06", 127},
};

// Puts a row into the exact layout of the dialog text. The comparison is byte for byte, so the
// uneven spaces around the colons and the missing newline at the end matter, and a change of
// layout in StreamPropertiesText has to be made here too.
std::string expectedText(const VectorInfo& v) {
    std::ostringstream text;
    text << "Version: " << v.version << "\nLayer :  " << v.layer << "\nMode : " << v.mode
         << "\nSample Frequency : " << v.frequency << "\nBitrate: " << v.bitrate
         << "\nChecksums? : " << v.checksums << "\nOriginal?        : " << v.original
         << "\nCopyright?     : " << v.copyright << "\n\nFrames  :  " << v.frames
         << "\nLength  : " << v.length << "\nFile Size : " << v.kilobytes << " KB";
    return text.str();
}

// The text for a file, or "" when it has no header.
std::string propertiesOf(const std::string& path) {
    MpegStream stream(path.c_str());
    FrameHeader header;
    FrameChecksum* checksum = nullptr;
    if (!header.readHeader(stream, checksum)) return "";
    // Has to come before the text is built: an average such as "72 kbit/s (VBR)" cannot be known
    // from the first header alone.
    header.measureStream(stream);
    // The text is made from copies taken after the measuring, while the range comes from the
    // originals. A copy that lost the measured rate or length would therefore show up as wrong
    // text.
    FrameHeader copy = header;
    MpegStream streamCopy = stream;
    return StreamPropertiesText(copy, streamCopy, header.positionRange(stream));
}

TEST(StreamProperties, EveryConformanceVector) {
    // Stops here with one message; otherwise each row of the table would fail by itself.
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    for (const auto& v : kVectors)
        EXPECT_EQ(propertiesOf(vectorPath(v.name) + ".bit"), expectedText(v)) << v.name;
}

// ILL2_overalloc2's one frame is followed by bytes that start no frame, so its header is
// not taken for one.
TEST(StreamProperties, FilesWithoutAHeader) {
    // The expected text is empty, so the vectors are checked for first and their absence is not
    // left to the comparison.
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    EXPECT_EQ(propertiesOf(vectorPath("ILL2_overalloc2.bit")), "");
}

// Files from lame, twolame and ffmpeg at every frequency and mode (see make-encoded.sh).
TEST(StreamProperties, EncoderFixtures) {
    // One file a line, with six fields separated by white space: name, version, layer, mode,
    // frequency and bit rate. Anything after the sixth is not read.
    std::ifstream expected(fixturePath("encoded/EXPECTED"));
    ASSERT_TRUE(expected.good());
    std::string line;
    int files = 0;
    while (std::getline(expected, line)) {
        std::istringstream fields(line);
        std::string name, version, layer, mode, frequency, bitrate;
        fields >> name >> version >> layer >> mode >> frequency >> bitrate;
        // The fields are split at spaces, so a space inside a value is stored as an underscore:
        // Joint_stereo becomes "Joint stereo". The file name is left out of this, as an underscore
        // there belongs to the name.
        for (std::string* field : {&version, &mode, &frequency, &bitrate})
            for (char& c : *field)
                if (c == '_') c = ' ';
        std::string text = propertiesOf(fixturePath("encoded/" + name));
        ++files;
        std::string fieldsText = "Version: " + version + "\nLayer :  " + layer + "\nMode : " +
                                 mode + "\nSample Frequency : " + frequency +
                                 "\nBitrate: " + bitrate + "\n";
        // Only the start of the text is compared, down to the bit rate; checksums, flags, frames,
        // length and size are not covered here. The newline that ends the expected part keeps "128
        // kbit/s" from matching "128 kbit/s (VBR)".
        EXPECT_EQ(text.substr(0, fieldsText.size()), fieldsText) << name;
    }
    // An empty list would run no comparison and pass, so at least one file must have been seen.
    EXPECT_GT(files, 0);
}

TEST(StreamProperties, SmallFileAndFlags) {
    // One MPEG-1 Layer II 48 kHz frame, protected, copyright and original set.
    std::vector<uint8_t> frame = {0xFF, 0xFC, 0xE4, 0x0C};
    // A Layer II frame of 384 kbit/s at 48 kHz is 144 * 384000 / 48000 = 1152 bytes, so the stream
    // is exactly one frame and its size shows as 1 KB.
    frame.resize(1152, 0);
    MpegStream stream(std::make_unique<platform::MemoryFile>(frame));
    FrameHeader header;
    FrameChecksum* checksum = nullptr;
    ASSERT_TRUE(header.readHeader(stream, checksum));
    // The 7 is printed as passed in, although the stream holds one frame. Seven frames of 24 ms
    // make 168 ms, so the length stays at 000:00 either way.
    EXPECT_EQ(StreamPropertiesText(header, stream, 7),
              "Version: MPEG-1\nLayer :  II\nMode : Stereo\nSample Frequency : 48 kHz\n"
              "Bitrate: 384 kbit/s\nChecksums? : Yes\nOriginal?        : Yes\n"
              "Copyright?     : Yes\n\nFrames  :  7\nLength  : 000:00\nFile Size : 1 KB");
}

TEST(StreamProperties, FilePast4GiBAndALengthGrownInPlay) {
    // MPEG-1 Layer II 48 kHz 384 kbit/s: 1152 bytes and 24 ms a frame; 5 GiB.
    std::vector<uint8_t> frame = {0xFF, 0xFD, 0xE4, 0x00};
    frame.resize(1152, 0);
    // Only the 1152 bytes of one frame are given; the size is a separate argument. The cast
    // matters because 5 << 30 does not fit an int. A size cut to 32 bits would leave 1 GiB and
    // show 1048576 KB where 5242880 is expected.
    MpegStream stream(bufferedRepeatingFile(frame, uint64_t(5) << 30));
    FrameHeader header;
    FrameChecksum* checksum = nullptr;
    ASSERT_TRUE(header.readHeader(stream, checksum));
    // The part that both texts below share; they differ only in frames and length. Here the second
    // header byte is 0xFD, whose lowest bit is 1, so there is no checksum, and the zero fourth
    // byte leaves both flags off.
    const std::string fields =
        "Version: MPEG-1\nLayer :  II\nMode : Stereo\nSample Frequency : 48 kHz\n"
        "Bitrate: 384 kbit/s\nChecksums? : No\nOriginal?        : No\nCopyright?     : No\n\n";
    unsigned range = header.positionRange(stream);
    // Slightly below the number of frames that fit: 5368709120 / 1152 gives 4660337 whole frames,
    // while this figure equals the size divided by 1153, rounded down.
    EXPECT_EQ(range, 4656295u);
    // 4660337 frames estimated from the first: 1864 minutes 8 seconds.
    EXPECT_EQ(StreamPropertiesText(header, stream, range),
              fields + "Frames  :  4656295\nLength  : 1864:08\nFile Size : 5242880 KB");
    // A range above the estimate sets the length: 5000000 frames of 24 ms are 120000 s, or
    // 2000:00. The smaller range before did not: 4656295 frames would have given 1862:31, but the
    // text kept the estimate's 1864:08.
    EXPECT_EQ(StreamPropertiesText(header, stream, 5000000),
              fields + "Frames  :  5000000\nLength  : 2000:00\nFile Size : 5242880 KB");
}

TEST(StreamProperties, TagLinesForTheFieldsPresent) {
    TrackTags tags;
    // Without any field there is no text at all, not even the blank line that otherwise comes
    // first.
    EXPECT_EQ(TrackTagsText(tags), "");
    tags.title = "Привет";
    tags.track = "3/12";
    // The two newlines come once, before the first field present, and set the tags apart from text
    // in front of them. Missing fields leave no empty line, and the Cyrillic title comes through
    // unchanged.
    EXPECT_EQ(TrackTagsText(tags), "\n\nTitle : Привет\nTrack : 3/12");
    tags.artist = "Artist";
    tags.album = "Album";
    tags.year = "2004";
    // The order is fixed by the function, not by when a field was filled: artist and album were
    // set after the track but stand before it.
    EXPECT_EQ(TrackTagsText(tags),
              "\n\nTitle : Привет\nArtist : Artist\nAlbum : Album\nTrack : 3/12\nYear : 2004");
}

TEST(FormatTime, MinutesAndSeconds) {
    // Parts of a second are dropped, so 999 ms is still 000:00. Three digits are the least for the
    // minutes, not the most: one millisecond after 999:59 comes 1000:00. The last two cases need
    // more than 32 signed bits; 2^40 cut to 32 bits would be 0 and show as 000:00.
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "000:00"},          {999, "000:00"},          {61000, "001:01"},
        {59999999, "999:59"},   {60000000, "1000:00"},    {(uint64_t(1) << 31) + 5, "35791:23"},
        {uint64_t(1) << 40, "18325193:47"},
    };
    for (const auto& [ms, text] : cases) EXPECT_EQ(FormatTime(ms), text) << ms;
}

}  // namespace

namespace {

// The mode and flags are the audio's, not those of an encoder's tag frame (ffmpeg's says
// "Stereo" over joint stereo audio), and frames of differing rates show their average
// over the file, as ffprobe reports it (lame-vbr: 178.6 kbit/s); free format the rate
// its frames measure, and MPEG 2.5 its name.
TEST(StreamProperties, TaggedAndVariableRateFilesShowTheAudio) {
    const struct {
        const char* name;
        const char* mode;
        const char* bitrate;
        // Rows that leave out the fourth value get this one, so only the other versions are
        // spelled out.
        const char* version = "MPEG-1";
    } cases[] = {
        {"edges/free-400.mp3", "Joint stereo", "free format, 400 kbit/s"},
        {"edges/free-64-m.mp3", "Single channel", "free format, 64 kbit/s", "MPEG-2 LSF"},
        {"edges/mpeg25-8000-m.mp3", "Single channel", "16 kbit/s", "MPEG-2.5"},
        {"edges/mpeg25-12000-s.mp3", "Stereo", "56 kbit/s (VBR)", "MPEG-2.5"},
        {"tagged/lame-vbr.mp3", "Joint stereo", "179 kbit/s (VBR)"},
        {"tagged/lame-lsf-mono.mp3", "Single channel", "50 kbit/s (VBR)", "MPEG-2 LSF"},
        {"tagged/lame-cbr.mp3", "Joint stereo", "128 kbit/s"},
        {"tagged/ffmpeg-cbr.mp3", "Joint stereo", "96 kbit/s"},
        {"untagged/lame-vbr-untagged.mp3", "Joint stereo", "93 kbit/s (VBR)"},
    };
    for (const auto& c : cases) {
        // A file whose header is not found gives an empty text, which then fails all three checks
        // below and not just one.
        std::string text = propertiesOf(fixturePath(c.name));
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the text begins with the version line.
        EXPECT_EQ(text.rfind(std::string("Version: ") + c.version + "\n", 0), 0u) << c.name << "\n" << text;
        // The newlines on both sides tie the match to a whole line: "Stereo" must not be found
        // inside a longer mode, nor the label in the middle of a line.
        EXPECT_NE(text.find(std::string("\nMode : ") + c.mode + "\n"), std::string::npos)
            << c.name << "\n" << text;
        // The closing newline matters most here: without it "128 kbit/s" would also accept "128
        // kbit/s (VBR)", and a constant rate shown as variable would go unnoticed.
        EXPECT_NE(text.find(std::string("\nBitrate: ") + c.bitrate + "\n"), std::string::npos)
            << c.name << "\n" << text;
    }
}

}  // namespace
