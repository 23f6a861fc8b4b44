// SPDX-License-Identifier: MIT
// The tag reader over tags built byte by byte: each ID3v2 version and text encoding,
// unsynchronisation, extended headers, footers, flags, APE, ID3v1, and the order in
// which they fill the fields.
#include "tags/track_tags.h"

#include "tags/tag_text.h"
#include "platform/memory_file.h"
#include "test_support.h"
#include "track_tag_builder.h"

namespace {

using namespace track_tag_builder;

// The fields joined by '|', in the order title, artist, album, track, year.
std::string fieldsOf(const TrackTags& tags) {
    // Four bars stand in each result, so a missing field shows as nothing between two of them:
    // "Title||||" is a title alone, "||||" a file that gave no field. Gapless values are not part
    // of it and need their own checks.
    return tags.title + "|" + tags.artist + "|" + tags.album + "|" + tags.track + "|" + tags.year;
}

std::string readFields(const Bytes& file, int failingRead = 0) {
    platform::MemoryFile input(file, failingRead);
    return fieldsOf(TrackTags::read(input));
}

// Encoding byte 0 is ID3v2's Latin-1. The text goes in byte for byte, so "Caf\xe9" holds é as one
// byte, while the expected fields have it in UTF-8.
Bytes latin1(int version, const std::string& id, const std::string& text, uint16_t flags = 0) {
    return textFrame(version, id, 0, bytes(text), flags);
}

// Encoding byte 3 is UTF-8. A text with a zero inside needs its length spelt out: "Привет\0Второй"
// is 12 + 1 + 12 = 25 bytes, and a plain literal would stop after the first 12.
Bytes utf8(int version, const std::string& id, const std::string& text) {
    return textFrame(version, id, 3, bytes(text));
}

struct Case {
    const char* name;
    Bytes file;
    std::string fields;
};

// A Latin-1 0xFF followed by a byte that unsynchronisation separates with a zero.
const std::string kFF = "\xff\xe9";
// No field comes from a PRIV frame; it is there to shift what follows. Unsynchronisation puts a
// zero between FF and FF and between FF and E0, so a reader that miscounts these zeros looks for
// the next frame in the wrong place and misses the title.
const Bytes kPrivate = {0xFF, 0xFF, 0xE0, 0xFF};

// How sizes count differs by version. In 2.3 the zeros go in after the frames are built, so frame
// sizes leave them out; in 2.4 they go into each body first, and the frame size counts them while
// the data-length indicator does not: syncsafe(3) is the encoding byte, FF and E9. A 2.3 extended
// header's size leaves out its own four bytes (6, then 6 bytes), a 2.4 one includes them (6, then
// 2 bytes). The plain size 200 is 0xC8, whose top bit no syncsafe byte has.
const Case kId3v2Cases[] = {
    {"2.2 three-letter frames in Latin-1",
     id3v2(2, 0,
           latin1(2, "TT2", "Caf\xe9") + latin1(2, "TP1", "Artist") + latin1(2, "TAL", "Album") +
               latin1(2, "TRK", "3/12") + latin1(2, "TYE", "1999")) +
         audio(),
     "Café|Artist|Album|3/12|1999"},
    {"2.3 UTF-16 with either byte-order mark, terminated or not",
     id3v2(3, 0,
           textFrame(3, "TIT2", 1, utf16(u"日本語の歌", false, true) + Bytes{0, 0}) +
               textFrame(3, "TPE1", 1, utf16(u"アーティスト", true, true)) +
               latin1(3, "TYER", "2001")) +
         audio(),
     "日本語の歌|アーティスト|||2001"},
    {"2.4 UTF-8 and UTF-16BE, the first of several values, a date's year",
     id3v2(4, 0,
           utf8(4, "TIT2", std::string("Привет\0Второй", 25)) +
               textFrame(4, "TPE1", 2, utf16(u"Группа", true, false)) +
               utf8(4, "TALB", "Альбом") + utf8(4, "TRCK", "7") + utf8(4, "TDRC", "2004-05-12")) +
         audio(),
     "Привет|Группа|Альбом|7|2004"},
    {"2.3 unsynchronisation of the whole tag, frame headers included",
     id3v2(3, 0x80,
           unsynchronised(frame(3, "PRIV", kPrivate) + latin1(3, "TIT2", kFF) +
                          frame(3, "TPE1", Bytes{0} + Bytes(0x1FF, 'a')))) +
         audio(),
     "ÿé|" + std::string(0x1FF, 'a') + "|||"},
    {"2.4 unsynchronised frames, with and without a data-length indicator",
     id3v2(4, 0,
           frame(4, "PRIV", unsynchronised(kPrivate), 0x0002) +
               frame(4, "TIT2", syncsafe(3) + unsynchronised(Bytes{0} + bytes(kFF)), 0x0003) +
               frame(4, "TPE1", unsynchronised(Bytes{0} + bytes(kFF + "x")), 0x0002)) +
         audio(),
     "ÿé|ÿéx|||"},
    {"2.4 the tag's flag unsynchronises every frame",
     id3v2(4, 0x80, frame(4, "TIT2", unsynchronised(Bytes{0} + bytes(kFF)))) + audio(),
     "ÿé||||"},
    {"2.3 extended header",
     id3v2(3, 0x40, bigEndian(6, 4) + Bytes(6, 0) + latin1(3, "TIT2", "Title")) + audio(),
     "Title||||"},
    {"2.4 extended header",
     id3v2(4, 0x40, syncsafe(6) + Bytes{1, 0} + latin1(4, "TIT2", "Title")) + audio(),
     "Title||||"},
    {"2.4 footer after the tag at the start",
     id3v24WithFooter(latin1(4, "TIT2", "Title")) + audio(), "Title||||"},
    {"2.4 tag appended before ID3v1",
     audio() + id3v24WithFooter(latin1(4, "TIT2", "Appended")) +
         id3v1("Old", "Old artist", "", "", ""),
     "Appended|Old artist|||"},
    {"compressed and encrypted frames are skipped, the frames after them read",
     id3v2(3, 0,
           frame(3, "TIT2", bigEndian(40, 4) + Bytes(12, 0x78), 0x0080) +
               frame(3, "TPE1", Bytes{0x80} + Bytes(12, 0x78), 0x0040) +
               latin1(3, "TALB", "Album")) +
         id3v2(4, 0,
               frame(4, "TYER", syncsafe(40) + Bytes(12, 0x78), 0x0009) +
                   frame(4, "TRCK", Bytes{0x80} + Bytes(12, 0x78), 0x0004)) +
         audio() + id3v1("v1 title", "v1 artist", "", "1990", "", 2),
     "v1 title|v1 artist|Album|2|1990"},
    {"grouped frames lose their group byte",
     id3v2(3, 0, frame(3, "TIT2", Bytes{7, 0} + bytes("Title"), 0x0020)) + audio(),
     "Title||||"},
    {"2.4 group byte before the data-length indicator",
     id3v2(4, 0, frame(4, "TIT2", Bytes{7} + syncsafe(6) + Bytes{0} + bytes("Title"), 0x0041)) +
         audio(),
     "Title||||"},
    {"2.4 frame sizes written plain, as some writers do",
     id3v2(4, 0, frame(3, "TXXX", Bytes(200, 0x41)) + latin1(4, "TIT2", "Title")) + audio(),
     "Title||||"},
    {"unknown encodings, empty frames and padding",
     id3v2(3, 0,
           textFrame(3, "TIT2", 9, bytes("x")) + frame(3, "TPE1", {}) +
               latin1(3, "TALB", "Album") + Bytes(20, 0) + latin1(3, "TRCK", "after padding")) +
         audio(),
     "||Album||"},
    {"not a tag: an unknown version, a size that is not syncsafe",
     id3v2(5, 0, latin1(4, "TIT2", "Five")) + audio() +
         bytes("ID3") + Bytes{3, 0, 0, 0, 0, 0x80, 0} + latin1(3, "TIT2", "x"),
     "||||"},
    {"2.2 compressed tag is not read", id3v2(2, 0x40, latin1(2, "TT2", "Title")) + audio(),
     "||||"},
};

// A skipped frame leaves its field open: in the row of compressed and encrypted frames only the
// album comes from ID3v2, and ID3v1 fills the other four. Padding ends a tag, so the TRCK frame
// behind 20 zero bytes must stay unread.
TEST(TrackTagsTest, Id3v2VersionsEncodingsAndFlags) {
    for (const Case& c : kId3v2Cases) EXPECT_EQ(readFields(c.file), c.fields) << c.name;
}

// iTunes' gapless comment, in each encoding and version; other comments, and values
// no encoder writes, give nothing.
TEST(TrackTagsTest, ItunesGaplessComment) {
    // The second and third numbers, in hex, are the delay and the padding: 0x240 is 576 samples
    // and 0x3C4 is 964. The refused delay of 0x1000, 4096, is one more than 12 bits can hold.
    const std::string values = " 00000000 00000240 000003C4 000000000000A2D8 00000000";
    // After the encoding byte a comment frame has a three-letter language of fixed length, then
    // the description with its terminator, then the text. The terminator is left to the caller,
    // since it is one zero byte in Latin-1 and two in UTF-16.
    auto comment = [](int version, uint8_t encoding, const Bytes& description, const Bytes& text) {
        return textFrame(version, version == 2 ? "COM" : "COMM", encoding, bytes("eng") + description + text);
    };
    auto latin1Comment = [&](int version, const std::string& description, const std::string& text) {
        return comment(version, 0, bytes(description) + Bytes{0}, bytes(text));
    };
    const std::u16string description = u"iTunSMPB";
    const std::u16string text(values.begin(), values.end());
    const struct {
        const char* name;
        Bytes file;
        // Also tells whether gapless values are expected at all; in rows with -1 the padding is
        // not compared.
        int delay;  // -1: none
        int padding;
    } cases[] = {
        {"2.3 Latin-1", id3v2(3, 0, latin1Comment(3, "iTunSMPB", values)), 0x240, 0x3C4},
        {"2.2", id3v2(2, 0, latin1Comment(2, "iTunSMPB", values)), 0x240, 0x3C4},
        {"2.4 UTF-16 with marks",
         id3v2(4, 0, comment(4, 1, utf16(description, false, true) + Bytes{0, 0}, utf16(text, false, true))),
         0x240, 0x3C4},
        {"2.4 UTF-16 big-endian",
         id3v2(4, 0, comment(4, 2, utf16(description, true, false) + Bytes{0, 0}, utf16(text, true, false))),
         0x240, 0x3C4},
        {"after another comment",
         id3v2(3, 0, latin1Comment(3, "", "a comment") + latin1Comment(3, "iTunSMPB", values)), 0x240, 0x3C4},
        {"another description", id3v2(3, 0, latin1Comment(3, "iTunNORM", values)), -1, 0},
        {"no terminator", id3v2(3, 0, comment(3, 0, bytes("iTunSMPB"), {})), -1, 0},
        {"too few values", id3v2(3, 0, latin1Comment(3, "iTunSMPB", " 00000000 00000240")), -1, 0},
        {"a delay past 12 bits", id3v2(3, 0, latin1Comment(3, "iTunSMPB", " 0 1000 0 0")), -1, 0},
    };
    for (const auto& c : cases) {
        platform::MemoryFile input(c.file + audio());
        const TrackTags tags = TrackTags::read(input);
        ASSERT_EQ(tags.gapless.has_value(), c.delay >= 0) << c.name;
        if (!tags.gapless) continue;
        EXPECT_EQ(tags.gapless->delay, c.delay) << c.name;
        EXPECT_EQ(tags.gapless->padding, c.padding) << c.name;
        EXPECT_TRUE(tags.empty()) << c.name;  // nothing the window shows
    }
}

// Sizes past the end of the file are cut to it: the reader takes what is there and
// allocates nothing near the sizes claimed (2^28 for the tag, 2^32 for a frame).
TEST(TrackTagsTest, SizesPastTheFileAreCut) {
    // Each row claims more than the file has: the frame "Cut" claims 100 bytes and has 4.
    // 0x0FFFFFFF is the most that four syncsafe bytes of 7 bits hold; 0xFFFFFFFF needs a plain
    // size, as in 2.3 and APE. The last row is a footer alone, 10 bytes, with no room for the tag
    // it announces.
    const Case cases[] = {
        {"tag and frame cut", id3v2(3, 0, latin1(3, "TIT2", "Complete") +
                                               frame(3, "TPE1", Bytes{0} + bytes("Cut"), 0, 100),
                                    100000),
         "Complete|Cut|||"},
        {"largest sizes", id3v2(3, 0, frame(3, "TIT2", Bytes{0} + bytes("Huge"), 0, 0xFFFFFFFF),
                                0x0FFFFFFF),
         "Huge||||"},
        {"largest syncsafe frame size",
         id3v2(4, 0, frame(4, "TIT2", Bytes{0} + bytes("Huge"), 0, 0x0FFFFFFF), 0x0FFFFFFF),
         "Huge||||"},
        {"APE sizes", audio() + littleEndian(0xFFFFFFFF) + littleEndian(0) + bytes("Title") +
                          Bytes{0} + bytes("Huge") +
                          ape({}, false, 0xFFFFFFFF),
         "||||"},
        {"APE tag larger than the file", ape({{"Title", bytes("Whole")}}, false, 1000000),
         "Whole||||"},
        {"appended tag larger than the file",
         bytes("3DI") + Bytes{4, 0, 0x10} + syncsafe(0x0FFFFFFF), "||||"},
    };
    for (const Case& c : cases) EXPECT_EQ(readFields(c.file), c.fields) << c.name;
}

TEST(TrackTagsTest, ReadFailuresEndTheTag) {
    Bytes file = id3v2(3, 0, latin1(3, "TIT2", "Title")) + audio() + id3v1("v1", "", "", "", "");
    // The results are dropped: these runs only have to come back, whichever of the first four
    // reads fails.
    for (int failing = 1; failing <= 4; ++failing) readFields(file, failing);
    // The title must still be the ID3v2 one, not "v1". The 3 depends on how many reads
    // TrackTags::read makes and in which order, so a change there can move the failure elsewhere.
    EXPECT_EQ(readFields(file, 3), "Title||||");
}

TEST(TrackTagsTest, ApeItems) {
    // The 2 in an item marks it binary. The binary "Album" comes first and must not claim the
    // field, so that "ALBUM" after it can. In the last row C0 and AF become one U+FFFD each; the
    // expected literal is split because "\xBDb" would be read as one longer hex escape.
    const Case cases[] = {
        {"APEv2 with a header, keys in any case, a binary item skipped, several values",
         audio() + ape({{"TITLE", bytes("Ape title")},
                        {"artist", bytes(std::string("First\0Second", 12))},
                        {"Album", bytes("binary"), 2},
                        {"ALBUM", bytes("Альбом")},
                        {"Cover Art (Front)", Bytes(100, 0xFF), 2},
                        {"Track", bytes("4")},
                        {"year", bytes("2010")}},
                       true),
         "Ape title|First|Альбом|4|2010"},
        {"APEv2 without a header, before ID3v1",
         audio() + ape({{"Title", bytes("Ape")}}, false) + id3v1("v1", "v1 artist", "", "", ""),
         "Ape|v1 artist|||"},
        {"invalid UTF-8 is replaced", audio() + ape({{"Title", Bytes{'a', 0xC0, 0xAF, 'b'}}}, false),
         "a\xEF\xBF\xBD\xEF\xBF\xBD" "b||||"},
    };
    for (const Case& c : cases) EXPECT_EQ(readFields(c.file), c.fields) << c.name;
}

// A comment that fills all 30 bytes leaves no room for the zero byte and track number of ID3v1.1,
// so the first row has no track. Its byte 0x80 is the euro sign in Windows-1252 but a control
// character in Latin-1, which tells the two apart.
TEST(TrackTagsTest, Id3v1) {
    const Case cases[] = {
        {"1.0 in Windows-1252, padded with blanks",
         audio() + id3v1("Caf\xe9 \x80  ", "Artist", "Album", "1987",
                         "a comment thirty bytes long...", 0),
         "Café €|Artist|Album||1987"},
        {"1.1 track", audio() + id3v1("Title", "", "", "", "comment", 7), "Title|||7|"},
        {"only the last 128 bytes", id3v1("Title", "", "", "", "") + audio(), "||||"},
    };
    for (const Case& c : cases) EXPECT_EQ(readFields(c.file), c.fields) << c.name;
}

TEST(TrackTagsTest, Id3v2BeforeApeBeforeId3v1) {
    Bytes file = id3v2(3, 0, latin1(3, "TIT2", "v2 title")) + audio() +
                 ape({{"Title", bytes("ape title")}, {"Artist", bytes("ape artist")}}, true) +
                 id3v1("v1 title", "v1 artist", "v1 album", "1999", "", 5);
    // Each tag fills only what the ones before it left empty: the title is in all three and comes
    // from ID3v2, the artist in two and comes from APE, and album, track and year are left to
    // ID3v1.
    EXPECT_EQ(readFields(file), "v2 title|ape artist|v1 album|5|1999");
}

TEST(TagTextTest, ConversionsGiveValidUtf8) {
    struct TextCase {
        const char* name;
        std::string text;
        const char* expected;
    };
    auto utf16le = [](const std::u16string& units) {
        Bytes b = utf16(units, false, false);
        return tag_text::fromUtf16(b.data(), b.size(), false);
    };
    auto fromUtf8 = [](const Bytes& b) { return tag_text::fromUtf8(b.data(), b.size()); };
    auto withBom = [](const Bytes& b) { return tag_text::fromUtf16WithBom(b.data(), b.size()); };
    // Broken UTF-8 gives one U+FFFD per byte, not one per sequence: the 3 + 3 + 2 bytes of the
    // last row become eight. A surrogate pair has to become one four-byte sequence, while a half
    // without its partner becomes one U+FFFD and the letter next to it stays.
    const TextCase cases[] = {
        {"surrogate pair", utf16le(u"a\U0001F600"), "a\xF0\x9F\x98\x80"},
        {"lone surrogates", utf16le(std::u16string{0xD800, 'a', 0xDC00}),
         "\xEF\xBF\xBD" "a\xEF\xBF\xBD"},
        {"odd last byte dropped", withBom(Bytes{0xFF, 0xFE, 'a', 0, 'b'}), "a"},
        {"no mark: big-endian", withBom(Bytes{0, 'a', 0x04, 0x1F}), "a\xD0\x9F"},
        {"UTF-8 mark dropped", fromUtf8(Bytes{0xEF, 0xBB, 0xBF, 'a'}), "a"},
        {"overlong, surrogate and truncated UTF-8",
         fromUtf8(Bytes{0xE0, 0x80, 0xAF, 0xED, 0xA0, 0x80, 0xE2, 0x82}),
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
         "\xEF\xBF\xBD"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;
}

}  // namespace
