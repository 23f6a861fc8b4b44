// SPDX-License-Identifier: MIT
// Files joined from several: each part plays as its own file would, in its own format;
// gapless trimming from LAME's tag, VBRI and iTunes' comment; and over every file the
// tree holds, the length shown is the length the decode plays.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "frame_builder.h"
#include "platform/memory_file.h"
#include "platform/thread.h"
#include "player/decode_thread.h"
#include "player/decoder_control.h"
#include "player/message_queue.h"
#include "player/mpeg_opening.h"
#include "player/player_messages.h"
#include "tags/track_tags.h"
#include "test_support.h"

namespace {

// What one sink was given: its format and the samples, interleaved.
struct Segment {
    unsigned frequency;
    int channels;
    std::vector<int16_t> samples;
    bool operator==(const Segment& other) const {
        return frequency == other.frequency && channels == other.channels && samples == other.samples;
    }
};

struct CaptureControl : DecoderControl {
    std::vector<Segment> segments;
};

class CaptureSink : public SampleSink {
public:
    explicit CaptureSink(Segment& segment) : segment_(segment) {}
    void putSample(int channel, int16_t sample) override { pending_[channel].push_back(sample); }
    void flush(int) override {
        for (size_t i = 0; i < pending_[0].size(); ++i)
            for (int c = 0; c < segment_.channels; ++c) segment_.samples.push_back(pending_[c][i]);
        pending_[0].clear();
        pending_[1].clear();
    }
    void discard() override {}
    void setStopping() override {}

private:
    Segment& segment_;
    std::vector<int16_t> pending_[2];
};

SampleSink* makeCaptureSink(const PcmFormat& format, DecoderControl& control) {
    auto& segments = static_cast<CaptureControl&>(control).segments;
    segments.push_back({format.frequency, format.channels, {}});
    return new CaptureSink(segments.back());
}

struct Decoded {
    bool opened = false;
    int exitCode = -1;
    std::vector<Segment> segments;  // one per sink opened
    std::vector<uintptr_t> formatChanges;  // the parts WM_PLAYER_FORMAT named
    int lastPosition = -1;
    uint32_t shownFrames = 0;  // as the opening gives them to the window
    double shownMs = 0;

    double playedMs() const {
        double ms = 0;
        for (const Segment& s : segments) ms += double(s.samples.size()) / s.channels * 1000.0 / s.frequency;
        return ms;
    }
};

// Opens the bytes as the player does (its tags included) and plays them to the end,
// from the frame asked for if any.
Decoded decode(const std::vector<uint8_t>& bytes, bool gapless = true, int seekFrame = -1) {
    Decoded result;
    MpegOpening opened;
    if (!(result.opened = openMpegInput(std::make_unique<platform::MemoryFile>(bytes), opened)))
        return result;
    platform::MemoryFile tagFile(bytes);
    readTags(tagFile, opened);
    result.shownFrames = opened.length;
    result.shownMs = opened.header->lengthMs(*opened.stream);
    CaptureControl control;
    control.segments.reserve(64);  // the sinks hold on to their segments
    MessageQueue queue;
    control.stream = opened.stream.get();
    control.header = opened.header.get();
    control.window = &queue;
    control.waveSinkFactory = makeCaptureSink;
    control.gapless = gapless;
    if (seekFrame >= 0) control.seekAsked = DecoderControl::seekRequestOf(1, seekFrame);
    control.runId = 1;
    platform::Thread thread;
    EXPECT_TRUE(thread.start(DecodeThreadProc, &control));
    EXPECT_TRUE(thread.waitFor(platform::kWaitForever));
    result.exitCode = thread.exitCode();
    PostedMessage message{};
    while (queue.take(message, 0)) {
        if (message.message == WM_PLAYER_POSITION) result.lastPosition = int(message.wParam);
        if (message.message == WM_PLAYER_FORMAT) result.formatChanges.push_back(message.wParam);
    }
    result.segments = std::move(control.segments);
    return result;
}

Decoded decodeFixture(const std::string& name, bool gapless = true, int seekFrame = -1) {
    return decode(readWholeFile(fixturePath(name)), gapless, seekFrame);
}

// The segments of files played one after another: those of one format join.
std::vector<Segment> played(const std::vector<Decoded>& files) {
    std::vector<Segment> all;
    for (const Decoded& file : files) {
        for (const Segment& s : file.segments) {
            if (s.samples.empty()) continue;  // a sink a seek went past at once
            if (!all.empty() && all.back().frequency == s.frequency && all.back().channels == s.channels)
                all.back().samples.insert(all.back().samples.end(), s.samples.begin(), s.samples.end());
            else
                all.push_back(s);
        }
    }
    return all;
}

struct Joined {
    const char* joined;
    const char* first;
    const char* second;
    size_t formatChanges;
};

const Joined kJoined[] = {
    {"edges/joined-lame.mp3", "edges/part-A.mp3", "edges/part-B.mp3", 0},
    {"edges/joined-info.mp3", "edges/info-A.mp3", "edges/info-B.mp3", 0},
    {"edges/rate-change.mp3", "edges/rate-A.mp3", "edges/rate-B.mp3", 1},
    {"edges/channels-change.mp3", "edges/rate-A.mp3", "edges/mono-B.mp3", 1},
    // MPEG-2 to MPEG 2.5: the same frequency code, half the frequency.
    {"edges/version-change.mp3", "edges/rate-B.mp3", "edges/mpeg25-11025-j.mp3", 1},
};

// cat a b plays exactly a's samples, then b's: the tag frame between them is not
// played, a loses its padding and b its delay, each at its own rate and channels.
TEST(JoinedFiles, PlayEachPartAsItsOwnFile) {
    for (const Joined& j : kJoined) {
        for (bool gapless : {true, false}) {
            SCOPED_TRACE(std::string(j.joined) + (gapless ? " gapless" : " whole frames"));
            const Decoded joined = decodeFixture(j.joined, gapless);
            const Decoded first = decodeFixture(j.first, gapless);
            const Decoded second = decodeFixture(j.second, gapless);
            EXPECT_EQ(joined.exitCode, 0);
            EXPECT_EQ(joined.segments.size(), 1 + j.formatChanges);
            EXPECT_TRUE(played({joined}) == played({first, second}));
            EXPECT_EQ(joined.formatChanges, std::vector<uintptr_t>(j.formatChanges, 1));
            EXPECT_EQ(joined.shownFrames, first.shownFrames + second.shownFrames);
            EXPECT_NEAR(joined.shownMs, first.shownMs + second.shownMs, 0.001);
        }
    }
}

// A seek into the second part plays from there as a seek in that file does.
TEST(JoinedFiles, SeeksReachIntoEveryPart) {
    for (const Joined& j : kJoined) {
        SCOPED_TRACE(j.joined);
        const int firstFrames = int(decodeFixture(j.first).shownFrames);
        for (int target : {0, 5}) {
            const Decoded joined = decodeFixture(j.joined, true, firstFrames + target);
            const Decoded second = decodeFixture(j.second, true, target);
            EXPECT_EQ(joined.exitCode, 0);
            EXPECT_TRUE(played({joined}) == played({second})) << target;
            EXPECT_EQ(joined.lastPosition, firstFrames + second.lastPosition);
        }
        // And back into the first part from the second.
        EXPECT_TRUE(played({decodeFixture(j.joined, true, 3)}) ==
                    played({decodeFixture(j.first, true, 3), decodeFixture(j.second)}));
    }
}

// An output that holds one format (a WAV file) has no sink for the next part's: the
// play ends at the change, after all of the part before, and says where.
TEST(JoinedFiles, AnOutputOfOneFormatEndsAtTheChange) {
    OpenedStream opened(readWholeFile(fixturePath("edges/rate-change.mp3")));
    ASSERT_TRUE(opened.opened);
    CaptureControl control;
    control.segments.reserve(2);
    MessageQueue queue;
    control.stream = &opened.stream;
    control.header = &opened.header;
    control.window = &queue;
    control.waveSinkFactory = [](const PcmFormat& format, DecoderControl& c) -> SampleSink* {
        auto& segments = static_cast<CaptureControl&>(c).segments;
        return segments.empty() ? makeCaptureSink(format, c) : nullptr;
    };
    control.runId = 1;
    platform::Thread thread;
    ASSERT_TRUE(thread.start(DecodeThreadProc, &control));
    ASSERT_TRUE(thread.waitFor(platform::kWaitForever));
    EXPECT_EQ(thread.exitCode(), 1);
    bool told = false;
    PostedMessage message{};
    while (queue.take(message, 0)) told |= message.message == WM_PLAYER_FORMAT && message.wParam == 1;
    EXPECT_TRUE(told);
    EXPECT_TRUE(control.segments == decodeFixture("edges/rate-A.mp3").segments);
    EXPECT_EQ(opened.header.samplesBeforePart(1, true), control.segments[0].samples.size() / 2);
}

// iTunes' comment trims as LAME's fields do: the file that carries info-A's audio with
// the comment instead of LAME's tag plays exactly as info-A; where both are, LAME's win.
TEST(GaplessComment, TrimsAsLamesFields) {
    const Decoded lame = decodeFixture("edges/info-A.mp3");
    const Decoded itunes = decodeFixture("edges/itunes.mp3");
    EXPECT_TRUE(itunes.segments == lame.segments);
    EXPECT_NEAR(itunes.shownMs, lame.shownMs, 0.001);
    EXPECT_TRUE(decodeFixture("edges/itunes.mp3", false).segments ==
                decodeFixture("edges/info-A.mp3", false).segments);

    OpenedStream both(readWholeFile(fixturePath("edges/info-A.mp3")));
    const std::optional<SourceSamples> fromTag = both.header.sourceSamples();
    ASSERT_TRUE(fromTag);
    both.header.setCommentTrim({100, 200});
    EXPECT_EQ(both.header.sourceSamples()->first, fromTag->first);
    EXPECT_EQ(both.header.sourceSamples()->after, fromTag->after);
}

bool isMedia(const std::filesystem::path& path) {
    for (const char* extension : {".mp3", ".mp2", ".mp1", ".bit"})
        if (path.extension() == extension) return true;
    return false;
}

std::vector<std::string> corpus() {
    std::vector<std::string> files;
    for (const std::string& root : {fixturePath(""), vectorPath("")})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file() && isMedia(entry.path())) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The frames and the length that the window and --info show are those the decode
// plays; a file cut inside its last frame may differ by that frame. In a damaged
// stream the frames the decoder drops (a wrong checksum, main data it never got) are
// counted but play nothing, so there the length shown may only be longer.
void expectShownIsPlayed(const std::string& name, const std::vector<uint8_t>& bytes, bool damaged) {
    const Decoded decoded = decode(bytes);
    if (!decoded.opened) return;
    SCOPED_TRACE(name);
    const unsigned frames = unsigned(decoded.lastPosition + 1);
    EXPECT_LE(decoded.shownFrames, frames + 1);
    EXPECT_GE(decoded.shownFrames + 1, frames);
    const unsigned rate = decoded.segments.empty() ? 8000 : decoded.segments.back().frequency;
    const double frameMs = 1152 * 1000.0 / rate;
    if (damaged)
        EXPECT_LE(decoded.playedMs(), decoded.shownMs + frameMs);
    else
        EXPECT_NEAR(decoded.shownMs, decoded.playedMs(), frameMs);
}

TEST(ShownLength, IsThePlayedLengthOverTheWholeCorpus) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    const std::vector<std::string> files = corpus();
    ASSERT_GT(files.size(), 100u);
    for (const std::string& file : files) {
        const std::vector<uint8_t> bytes = readWholeFile(file);
        const bool damaged = file.find("/nonstandard/") != std::string::npos;
        expectShownIsPlayed(file, bytes, damaged);
        expectShownIsPlayed(file + " cut", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(bytes.size() * 2 / 3)), damaged);
        // A run of bytes in the middle overwritten.
        std::vector<uint8_t> overwritten = bytes;
        const long middle = long(bytes.size() / 2);
        std::fill(overwritten.begin() + middle, overwritten.begin() + middle + long(bytes.size() / 20), uint8_t(0xFF));
        expectShownIsPlayed(file + " overwritten", overwritten, true);
    }
}

}  // namespace
