// SPDX-License-Identifier: MIT
#include "output/wave_file_sink.h"

#include <cstring>

#include "platform/message_box.h"
#include "test_support.h"

namespace {

// An output file in memory that can fail its Nth write, its seeks or its close.
struct FileState {
    std::vector<uint8_t> bytes;
    uint32_t position = 0;
    int writes = 0;
    // Counted from 1. At 0 no write fails, since write() raises its count before it compares.
    int failingWrite = 0;
    bool seekFails = false;
    bool closeFails = false;
    bool closed = false;
};

// The sink owns this file and destroys it, so everything the tests look at afterwards is in the
// FileState, which has to outlive the sink.
class MemoryOutputFile : public platform::OutputFile {
public:
    explicit MemoryOutputFile(FileState& state) : state_(state) {}
    bool write(const void* bytes, uint32_t count) override {
        if (++state_.writes == state_.failingWrite) return false;
        // Only grows the file: after a seek back the new bytes replace the old, which is how the
        // sizes get into a header already written.
        if (state_.bytes.size() < state_.position + count) state_.bytes.resize(state_.position + count);
        std::memcpy(state_.bytes.data() + state_.position, bytes, count);
        state_.position += count;
        return true;
    }
    bool seekTo(uint32_t offset) override {
        state_.position = offset;
        return !state_.seekFails;
    }
    bool close() override {
        state_.closed = true;
        return !state_.closeFails;
    }

private:
    FileState& state_;
};

std::unique_ptr<platform::OutputFile> fileOf(FileState& state) {
    return std::make_unique<MemoryOutputFile>(state);
}

const PcmFormat kStereo48k = {48000, 2, 1152};

// The top byte is cast before its shift, because from 0x80 up the result would not fit an int.
uint32_t le32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24;
}

// The RIFF size counts what follows its own 8 bytes: 4 for WAVE, 8 + 18 for the format chunk, 8
// for the head of the data chunk, 38 in all, plus the samples. The whole header is thus 46 bytes
// long.
std::vector<uint8_t> headerOf(int channels, uint32_t hz, uint32_t dataBytes) {
    auto u16 = [](uint32_t v) { return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)}; };
    auto u32 = [](uint32_t v) {
        return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    auto text = [](const char* s) { return std::vector<uint8_t>(s, s + 4); };
    std::vector<std::vector<uint8_t>> parts = {
        text("RIFF"), u32(38 + dataBytes), text("WAVE"), text("fmt "), u32(18), u16(1),
        u16(uint32_t(channels)), u32(hz), u32(hz * uint32_t(channels) * 2),
        u16(uint32_t(channels) * 2), u16(16), u16(0), text("data"), u32(dataBytes)};
    std::vector<uint8_t> header;
    for (const auto& part : parts) header.insert(header.end(), part.begin(), part.end());
    return header;
}

struct HeaderCase {
    const char* name;
    PcmFormat format;
    // Samples per channel times channels times 2 bytes: 1152 * 2 * 2 = 4608.
    uint32_t bytesPerFrame;
};

TEST(WaveFileSink, WritesTheHeaderAndFillsInTheSizes) {
    const HeaderCase cases[] = {
        {"mono Layer I 32 kHz", {32000, 1, 384}, 768},
        {"stereo Layer II 48 kHz", {48000, 2, 1152}, 4608},
        {"one channel of a stereo stream", {48000, 1, 1152}, 2304},
    };
    for (const HeaderCase& c : cases) {
        const int channels = c.format.channels;
        const uint32_t hz = c.format.frequency;
        FileState state;
        {
            WaveFileSink sink(c.format, fileOf(state));
            std::vector<uint8_t> opening = headerOf(channels, hz, 0);
            // headerOf puts 38 into the RIFF size even without data, while the sink starts with 0
            // there.
            std::fill(opening.begin() + 4, opening.begin() + 8, 0);  // sizes come at the close
            EXPECT_EQ(state.bytes, opening) << c.name;
            for (int frame = 0; frame < 3; ++frame) {
                for (uint32_t i = 0; i < c.bytesPerFrame / 2; ++i)
                    sink.putSample(int(i % uint32_t(channels)), int16_t(-2 - int(i)));
                sink.flush(1);
            }
        }
        // Leaving the block destroyed the sink, and that alone has to fill in both sizes and close
        // the file.
        EXPECT_TRUE(state.closed);
        ASSERT_EQ(state.bytes.size(), 46 + 3 * c.bytesPerFrame) << c.name;
        std::vector<uint8_t> header(state.bytes.begin(), state.bytes.begin() + 46);
        EXPECT_EQ(header, headerOf(channels, hz, 3 * c.bytesPerFrame)) << c.name;
        EXPECT_EQ(state.bytes[46], 0xFE);  // -2, low byte first
        EXPECT_EQ(state.bytes[47], 0xFF);
    }
}

TEST(WaveFileSink, RunsOfSamplesAndFramesLongerThanTheFirstAreCut) {
    FileState state;
    {
        // The sink is opened for 384 samples per channel and then given 36 runs of 32, 1152,
        // before one flush. Only the first 12 runs may be written. A whole run for one channel
        // comes before that of the other, so each channel needs its own write position.
        WaveFileSink sink(PcmFormat{44100, 2, 384}, fileOf(state));
        int16_t run[32];
        for (int i = 0; i < 32; ++i) run[i] = int16_t(-300 - i);
        for (int slot = 0; slot < 1152 / 32; ++slot) {
            for (int16_t sample : run) sink.putSample(0, sample);
            for (int i = 0; i < 32; ++i) sink.putSample(1, int16_t(i));
        }
        sink.flush(1);
    }
    EXPECT_EQ(le32(state.bytes, 42), 384u * 4);
    ASSERT_EQ(state.bytes.size(), 46u + 384 * 4);
    for (size_t i = 0; i < 384; ++i) {
        size_t at = 46 + 4 * i;
        ASSERT_EQ(int16_t(state.bytes[at] | state.bytes[at + 1] << 8), -300 - int(i % 32)) << i;
        ASSERT_EQ(int16_t(state.bytes[at + 2] | state.bytes[at + 3] << 8), int(i % 32)) << i;
    }
}

struct FailureCase {
    const char* name;
    // Which write fails, in the order the sink makes them; -1 gives it no file at all.
    int failingWrite;
    const char* message;
};

TEST(WaveFileSinkDeathTest, WriteFailuresShowTheirMessageAndEnd) {
    const FailureCase cases[] = {
        {"RIFF chunk", 1, "Could not write file\\."},
        {"format chunk", 2, "Could not write file!"},
        {"data chunk", 3, "mmioSetInfo\\(\\) failed!"},
        {"frame", 4, "mmioAdvance\\(\\) failed!"},
        {"open", -1, "Could not open file\\."},
    };
    for (const FailureCase& c : cases) {
        // The statement runs in a child process, so its handler does not touch the other tests. It
        // writes the box to stderr, where the pattern is matched. A sink that went on after the
        // failure would reach exit(0) and miss the wanted code 1.
        EXPECT_EXIT(
            {
                platform::setMessageBoxHandler([](const platform::MessageBoxRequest& box) {
                    std::fprintf(stderr, "[%s] %s\n", box.caption.c_str(), box.text.c_str());
                    return int(platform::kAnswerOk);
                });
                FileState state;
                state.failingWrite = c.failingWrite;
                WaveFileSink sink(kStereo48k, c.failingWrite < 0 ? nullptr : fileOf(state));
                sink.putSample(0, 1);
                sink.putSample(1, 1);
                sink.flush(1);
                std::exit(0);
            },
            ::testing::ExitedWithCode(1), std::string("\\[Wave file output error\\] ") + c.message)
            << c.name;
    }
}

TEST(WaveFileSink, CloseFailuresAreShownAndTheCloseGoesOn) {
    std::vector<std::string> shown;
    platform::setMessageBoxHandler([&shown](const platform::MessageBoxRequest& box) {
        EXPECT_EQ(box.flags, unsigned(platform::kBoxIconWarning));
        shown.push_back(box.text);
        return int(platform::kAnswerOk);
    });
    FileState state;
    {
        WaveFileSink sink(kStereo48k, fileOf(state));
        // Set after the constructor has written the header, so that only the close meets the
        // failures.
        state.seekFails = true;
        state.closeFails = true;
    }
    // The handler holds a reference to shown and must not stay behind when the test ends.
    platform::setMessageBoxHandler(nullptr);
    EXPECT_TRUE(state.closed);
    // Each step of the close is tried though the one before it failed: the data chunk, the RIFF
    // chunk, then the file itself.
    EXPECT_EQ(shown, (std::vector<std::string>{"Ascend on data chunk failed!",
                                               "Ascend on RIFF chunk failed!",
                                               "Could not close output file!"}));
}

}  // namespace
