// SPDX-License-Identifier: MIT
#include "decoder/vbr_tag.h"

#include "tag_builder.h"
#include "test_support.h"

namespace {

// The copy is gone when this returns, so the tag must own whatever the tests read from it later,
// such as the seek table. An empty frame arrives with size 0 and a data pointer that may be null.
std::optional<VbrTag> readTag(const std::vector<uint8_t>& frame) {
    // An exact-sized copy: a read past its end is a sanitizer report.
    std::vector<uint8_t> exact(frame);
    return VbrTag::read(exact.data(), exact.size());
}

TEST(VbrTagXing, EveryFlagCombination) {
    // A field whose flag is off takes no room, so the ones behind it move up. With flags 9 the
    // frame count is 8 bytes from the tag's start, the quality at 12 and the LAME extension at 16;
    // with flags 15 that extension is at 120.
    for (uint32_t flags = 0; flags < 16; ++flags) {
        XingFields fields;
        fields.flags = flags;
        fields.lame = true;
        std::optional<VbrTag> tag = readTag(xingFrame(kMpeg1Stereo, fields));
        ASSERT_TRUE(tag) << flags;
        EXPECT_EQ(tag->kind(), VbrTag::Kind::kXing);
        EXPECT_EQ(tag->frames(), flags & 1 ? std::optional<uint32_t>(fields.frames) : std::nullopt);
        EXPECT_EQ(tag->bytes(), flags & 2 ? std::optional<uint32_t>(fields.bytes) : std::nullopt);
        EXPECT_EQ(tag->hasToc(), (flags & 4) != 0) << flags;
        if (tag->hasToc()) {
            // The last of the 100 entries is right only if the table is taken from the right place
            // and read to its end.
            EXPECT_EQ(tag->toc()[99], fields.toc[99]);
        }
        EXPECT_EQ(tag->quality(), flags & 8 ? std::optional<uint32_t>(fields.quality) : std::nullopt);
        // The extension follows whatever fields there are.
        ASSERT_TRUE(tag->hasLame()) << flags;
        EXPECT_EQ(tag->encoder(), "LAME3.100");
        ASSERT_TRUE(tag->trim()) << flags;
        EXPECT_EQ(tag->trim()->delay, fields.delay);
        EXPECT_EQ(tag->trim()->padding, fields.padding);
    }
}

TEST(VbrTagXing, FoundAfterTheSideInformationOfEachShape) {
    struct Case {
        const char* name;
        Layer3Shape shape;
        // The 4 header bytes plus the side information: 32 bytes for MPEG-1 stereo, 17 for MPEG-1
        // mono and LSF stereo, 9 for LSF mono, and 2 more with a CRC. So LSF mono with a CRC has
        // its tag at 4 + 2 + 9 = 15.
        size_t offset;
    };
    const Case cases[] = {
        {"MPEG-1 stereo", kMpeg1Stereo, 36},
        {"MPEG-1 mono", {1, 3, 9, 0, true}, 21},
        {"MPEG-1 stereo, CRC", {1, 0, 9, 0, false}, 38},
        {"LSF stereo", {0, 1, 8, 0, true}, 21},
        {"LSF mono", {0, 3, 8, 0, true}, 13},
        {"LSF mono, CRC", {0, 3, 8, 0, false}, 15},
    };
    for (const auto& c : cases) {
        XingFields fields;
        fields.info = true;
        std::vector<uint8_t> frame = xingFrame(c.shape, fields);
        // Checks the builder against the literal offset first, so that builder and reader cannot
        // agree on a wrong place.
        EXPECT_EQ(std::string(frame.begin() + long(c.offset), frame.begin() + long(c.offset) + 4), "Info")
            << c.name;
        std::optional<VbrTag> tag = readTag(frame);
        ASSERT_TRUE(tag) << c.name;
        EXPECT_EQ(tag->kind(), VbrTag::Kind::kInfo) << c.name;
        EXPECT_EQ(tag->frames(), fields.frames) << c.name;
        EXPECT_EQ(tag->tagFrameBytes(), frame.size()) << c.name;
    }
}

TEST(VbrTagXing, NotATag) {
    XingFields fields;
    std::vector<uint8_t> frame = xingFrame(kMpeg1Stereo, fields);
    // The same tag one byte further on, or where a mono frame would have it: audio.
    std::vector<uint8_t> shifted(frame);
    shifted.insert(shifted.begin() + 36, 0);
    // Keeps the frame at its old length, so that only the place of the tag differs.
    shifted.pop_back();
    std::vector<uint8_t> monoPlace(frame);
    for (size_t i = 0; i < 12; ++i) monoPlace[21 + i] = frame[36 + i];
    // Clears the name at its proper place; otherwise the tag would still be found there.
    for (size_t i = 36; i < 40; ++i) monoPlace[i] = 0;
    std::vector<uint8_t> layer2(frame);
    layer2[1] = 0xFD;  // Layer II
    std::vector<uint8_t> misspelt(frame);
    misspelt[36] = 'x';
    for (const auto& bytes : {shifted, monoPlace, layer2, misspelt, std::vector<uint8_t>{}})
        EXPECT_FALSE(readTag(bytes));
}

// Cut at every length, a tag keeps exactly the fields that are whole.
TEST(VbrTagXing, TruncatedTagsKeepTheWholeFields) {
    XingFields fields;
    fields.lame = true;
    std::vector<uint8_t> frame = xingFrame(kMpeg1Stereo, fields);
    const size_t at = 36;
    // The limits add up the fields: name and flags 8 bytes, two counts of 4, a table of 100, a
    // quality of 4, an extension of 36. A cut 50 bytes into the tag leaves both counts but no
    // table.
    for (size_t size = 0; size <= at + 8 + 112 + 36 + 4; ++size) {
        std::vector<uint8_t> cut(frame.begin(), frame.begin() + long(std::min(size, frame.size())));
        std::optional<VbrTag> tag = readTag(cut);
        ASSERT_EQ(bool(tag), size >= at + 8) << size;
        if (!tag) continue;
        EXPECT_EQ(bool(tag->frames()), size >= at + 12) << size;
        EXPECT_EQ(bool(tag->bytes()), size >= at + 16) << size;
        EXPECT_EQ(tag->hasToc(), size >= at + 116) << size;
        EXPECT_EQ(bool(tag->quality()), size >= at + 120) << size;
        EXPECT_EQ(tag->hasLame(), size >= at + 156) << size;
    }
}

TEST(VbrTagXing, TableGoingBackIsNoTable) {
    XingFields fields;
    // Entry 49 is about 125, so a 0 at 50 would send a seek backwards. The whole table is refused,
    // but the tag stays.
    fields.toc[50] = 0;
    std::optional<VbrTag> tag = readTag(xingFrame(kMpeg1Stereo, fields));
    ASSERT_TRUE(tag);
    EXPECT_FALSE(tag->hasToc());
}

TEST(VbrTagXing, LameExtensionNeedsAVersionText) {
    XingFields fields;
    fields.lame = true;
    fields.encoder = "Lavc59.37";
    std::optional<VbrTag> tag = readTag(xingFrame(kMpeg1Stereo, fields));
    ASSERT_TRUE(tag && tag->hasLame());
    EXPECT_EQ(tag->encoder(), "Lavc59.37");
    // Nine zero bytes have the right length but are no text, so the extension is not taken. The
    // text need not begin with LAME, as the case above shows.
    fields.encoder = std::string(9, '\0');
    tag = readTag(xingFrame(kMpeg1Stereo, fields));
    ASSERT_TRUE(tag);
    EXPECT_FALSE(tag->hasLame());
}

TEST(VbrTagXing, OffsetsFromTheTableOrTheAverage) {
    XingFields fields;  // 1000 frames, 400,000 bytes, table entry i = 2.56 i
    std::vector<uint8_t> frame = xingFrame(kMpeg1Stereo, fields);
    uint32_t tagBytes = uint32_t(frame.size());
    std::optional<VbrTag> tag = readTag(frame);
    ASSERT_TRUE(tag);
    // Frame 505 is 50.5 %: halfway between entries 50 (128) and 51 (130).
    EXPECT_EQ(tag->audioOffsetOf(505), uint32_t(129.0 / 256 * 400000) - tagBytes);
    // The table puts frame 0 at byte 0, inside the tag frame; taking tagBytes off would wrap below
    // zero, so the result stops at 0.
    EXPECT_EQ(tag->audioOffsetOf(0), 0u);
    // 99.5 % lies past the last entry, 253, so 256 serves as the entry after it: 254.5 / 256 *
    // 400000 is 397656 before the tag frame is taken off.
    EXPECT_EQ(tag->audioOffsetOf(995), uint32_t((253 + 0.5 * (256 - 253)) / 256 * 400000) - tagBytes);
    fields.flags = 3;  // no table: the average frame
    tag = readTag(xingFrame(kMpeg1Stereo, fields));
    EXPECT_EQ(tag->audioOffsetOf(500), 500u * (400000 - tagBytes) / 1000);
    fields.flags = 1;  // frames alone: no offsets
    tag = readTag(xingFrame(kMpeg1Stereo, fields));
    EXPECT_FALSE(tag->audioOffsetOf(500));
}

TEST(VbrTagVbri, TablesOfEachEntrySize) {
    for (int entryBytes : {1, 2, 4}) {
        VbriFields fields;
        fields.entryBytes = entryBytes;
        std::optional<VbrTag> tag = readTag(vbriFrame(fields));
        ASSERT_TRUE(tag) << entryBytes;
        EXPECT_EQ(tag->kind(), VbrTag::Kind::kVbri);
        EXPECT_EQ(tag->frames(), fields.frames);
        EXPECT_EQ(tag->bytes(), fields.bytes);
        std::vector<uint32_t> expected;
        for (uint32_t entry : fields.entries) expected.push_back(entry * fields.scale);
        EXPECT_EQ(tag->seekTable(), expected) << entryBytes;
        EXPECT_EQ(tag->framesPerEntry(), fields.framesPerEntry);
        // Frame 25: the first two runs of 10 frames and half the third.
        uint32_t want = (fields.entries[0] + fields.entries[1] + fields.entries[2] / 2) * fields.scale;
        EXPECT_EQ(tag->audioOffsetOf(25), want) << entryBytes;
        EXPECT_FALSE(tag->hasLame());
        // Its delay trims as LAME's would; it gives no padding.
        ASSERT_TRUE(tag->trim());
        EXPECT_EQ(tag->trim()->delay, int(fields.delay));
        EXPECT_EQ(tag->trim()->padding, 0);
    }
}

TEST(VbrTagVbri, BadOrCutTablesLeaveTheCounts) {
    // Each lambda runs at once and gives the default fields with one thing spoilt.
    const std::pair<const char*, VbriFields> cases[] = {
        {"entry size 0", [] { VbriFields f; f.entryBytes = 0; return f; }()},
        {"entry size 5", [] { VbriFields f; f.entryBytes = 5; return f; }()},
        {"no frames per entry", [] { VbriFields f; f.framesPerEntry = 0; return f; }()},
        {"table past the frame", [] { VbriFields f; f.cutTable = true; return f; }()},
    };
    for (const auto& [name, fields] : cases) {
        std::optional<VbrTag> tag = readTag(vbriFrame(fields));
        ASSERT_TRUE(tag) << name;
        EXPECT_TRUE(tag->seekTable().empty()) << name;
        EXPECT_EQ(tag->frames(), fields.frames) << name;
        // Without a table the average frame size serves.
        EXPECT_TRUE(tag->audioOffsetOf(10)) << name;
    }
    std::vector<uint8_t> frame = vbriFrame(VbriFields{});
    // The tag starts at 36 and its fixed part is 26 bytes, so a frame shorter than 62 gives no tag
    // at all.
    for (size_t size = 0; size < 36 + 26; ++size)
        EXPECT_FALSE(readTag(std::vector<uint8_t>(frame.begin(), frame.begin() + long(size)))) << size;
}

}  // namespace
