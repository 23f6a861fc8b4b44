// SPDX-License-Identifier: MIT
#include <functional>
#include <memory>
#include <random>

#include "frame_builder.h"
#include "layer12_decoding.h"
#include "platform/memory_file.h"
#include "support/layer1_band.h"
#include "support/layer1_intensity_band.h"
#include "support/layer1_stereo_band.h"
#include "support/layer2_band.h"
#include "test_support.h"

namespace {

enum Mode { kStereo = 0, kJoint = 1, kSingle = 3 };

// One unprotected frame in memory, its header read and its body in the stream.
struct Frame {
    Frame(uint32_t word, const BitWriter& body)
        : stream(std::make_unique<platform::MemoryFile>(bytesOf(word, body))) {
        FrameChecksum* checksum = nullptr;
        EXPECT_TRUE(header.readHeader(stream, checksum));
    }

    // Everything a band reads before its samples (a Layer I band has no scfsi).
    void readSideInformation(BandDecoder& band) {
        band.readBitAllocation(stream, header, nullptr);
        band.readScaleSelection(stream, nullptr);
        band.readScaleIndices(stream, header);
    }

    static std::vector<uint8_t> bytesOf(uint32_t word, const BitWriter& body) {
        BitWriter bytes;
        bytes.put(word, 32);
        for (uint8_t byte : body.bytes()) bytes.put(byte, 8);
        return repeatedFrame(bytes.bytes(), 4000);
    }

    MpegStream stream;
    FrameHeader header;
};

struct AllocationCase {
    const char* name;
    uint32_t word;
    uint32_t allocationBits;
};

// The allocation fields of a whole frame: which table applies and how many sub-bands
// of two-channel frames carry one field per channel.
TEST(BandDecoderSet, ReadsTheAllocationTableOfRateAndFrequency) {
    const AllocationCase cases[] = {
        {"B.2a: 48 kHz, 64 kbit/s mono", headerWord({1, 2, 1, 4, 1, 0, kSingle, 0}), 88},
        {"B.2a: 48 kHz, 256 kbit/s stereo", headerWord({1, 2, 1, 12, 1, 0, kStereo, 0}), 176},
        {"B.2b: 44.1 kHz, 128 kbit/s mono", headerWord({1, 2, 1, 9, 0, 0, kSingle, 0}), 94},
        {"B.2c: 44.1 kHz, 48 kbit/s mono", headerWord({1, 2, 1, 2, 0, 0, kSingle, 0}), 26},
        {"B.2d: 32 kHz, 32 kbit/s mono", headerWord({1, 2, 1, 1, 2, 0, kSingle, 0}), 38},
        {"LSF B.1: 24 kHz mono", headerWord({0, 2, 1, 8, 1, 0, kSingle, 0}), 75},
        {"B.2b stereo: two fields a sub-band", headerWord({1, 2, 1, 10, 0, 0, kStereo, 0}), 188},
        {"B.2b joint, bound 4", headerWord({1, 2, 1, 10, 0, 0, kJoint, 0}), 2 * 16 + 78},
        {"B.2c joint, bound 16 cut to sblimit 8", headerWord({1, 2, 1, 6, 0, 0, kJoint, 3}), 2 * 26},
        {"LSF B.1 stereo, 22.05 kHz", headerWord({0, 2, 1, 8, 0, 0, kStereo, 0}), 150},
        {"Layer I stereo", headerWord({1, 1, 1, 14, 0, 0, kStereo, 0}), 256},
        {"Layer I joint, bound 8", headerWord({1, 1, 1, 14, 0, 0, kJoint, 1}), 8 * 8 + 24 * 4},
    };
    BandDecoderSet bands;
    for (const AllocationCase& c : cases) {
        Frame frame(c.word, BitWriter());
        bands.build(frame.header);
        for (int sb = 0; sb < bands.count(); ++sb)
            bands[sb].readBitAllocation(frame.stream, frame.header, nullptr);
        EXPECT_EQ(frame.stream.bitPosition(), c.allocationBits) << c.name;
    }
}

// A band's output made audible: the samples of the filters it feeds, slot by slot,
// beside those of filters fed the expected values directly. 32768 x 0.25 keeps every
// test value clear of clipping.
class BandProbe {
public:
    // expected(slot, channel) gives what filter 0 or 1 should receive at the slot.
    void run(BandDecoder& band, MpegStream& stream, int subband, int slots, int channelSelect,
             bool twoFilters, const std::function<float(int, int)>& expected) {
        SubbandInputFilter* filter1 = twoFilters ? &filters_[1] : nullptr;
        for (int slot = 0; slot < slots;) {
            band.readSampleCodes(stream);
            bool allPassed = false;
            while (!allPassed) {
                allPassed = band.emitSample(channelSelect, &filters_[0], filter1);
                for (int channel = 0; channel < 2; ++channel) {
                    references_[channel].inputSample(expected(slot, channel), subband);
                    references_[channel].computeSamples(referenceSink_);
                    filters_[channel].computeSamples(bandSink_);
                }
                ++slot;
            }
        }
    }

    int maxDifference(int channel) const {
        int difference = 0;
        const std::vector<int16_t>& got = bandSink_.pending(channel);
        const std::vector<int16_t>& want = referenceSink_.pending(channel);
        for (size_t i = 0; i < got.size(); ++i) difference = std::max(difference, std::abs(got[i] - want[i]));
        return difference;
    }

private:
    SubbandInputFilter filters_[2] = {{0, 32768.0f}, {1, 32768.0f}};
    SubbandInputFilter references_[2] = {{0, 32768.0f}, {1, 32768.0f}};
    MemorySink bandSink_{2}, referenceSink_{2};
};

float level(int code, int steps) { return float(2 * code - (steps - 1)) / float(steps); }

struct ClassCase {
    int allocation;
    int steps;
    int bits;  // of a codeword (grouped) or of one sample
    bool grouped;
};

// Sub-band 3 of Table B.2b: every code of each class comes out as (2c - (n - 1)) / n
// times the scale factor.
TEST(Layer2Band, RequantisesEachClassOfQuantisation) {
    const ClassCase cases[] = {{1, 3, 5, true},  {2, 5, 7, true},    {3, 7, 3, false},
                               {4, 9, 10, true}, {5, 15, 4, false},  {9, 255, 8, false}};
    const float scalefactor = kScaleFactors[6];  // 0.5
    for (const ClassCase& c : cases) {
        // Sample k of granule g is digit (g + 5k) mod n.
        auto digit = [&](int granule, int k) { return (granule + 5 * k) % c.steps; };
        BitWriter body;
        body.put(uint32_t(c.allocation), 4);
        body.put(2, 2);  // scfsi 2: one scale factor for the frame
        body.put(6, 6);
        for (int g = 0; g < 12; ++g) {
            if (c.grouped)
                body.put(uint32_t(digit(g, 0) + c.steps * (digit(g, 1) + c.steps * digit(g, 2))), c.bits);
            else
                for (int k = 0; k < 3; ++k) body.put(uint32_t(digit(g, k)), c.bits);
        }
        Frame frame(headerWord({1, 2, 1, 9, 0, 0, kSingle, 0}), body);
        Layer2Band band(3);
        frame.readSideInformation(band);
        BandProbe probe;
        probe.run(band, frame.stream, 3, 36, 1, false, [&](int slot, int channel) {
            return channel == 0 ? level(digit(slot / 3, slot % 3), c.steps) * scalefactor : 0.0f;
        });
        EXPECT_LE(probe.maxDifference(0), 1) << c.steps << " steps";
        EXPECT_EQ(frame.stream.bitPosition(), uint32_t(12 + 12 * (c.grouped ? c.bits : 3 * c.bits)));
    }
}

// scfsi 1: the first index serves granules 0 to 7; an index of 63 silences the rest, and
// a 9-step codeword at or beyond 729 silences its group.
TEST(Layer2Band, ScaleSelectionAndIllegalCodes) {
    const uint32_t codewords[12] = {0, 1000, 728, 728, 728, 728, 728, 728, 0, 0, 0, 0};
    BitWriter body;
    body.put(4, 4);   // 9 steps
    body.put(1, 2);   // scfsi 1: two indices
    body.put(6, 6);   // 0.5 for granules 0..7
    body.put(63, 6);  // silence for granules 8..11
    for (uint32_t codeword : codewords) body.put(codeword, 10);
    Frame frame(headerWord({1, 2, 1, 9, 0, 0, kSingle, 0}), body);
    Layer2Band band(3);
    frame.readSideInformation(band);
    BandProbe probe;
    probe.run(band, frame.stream, 3, 36, 1, false, [](int slot, int channel) {
        int granule = slot / 3;
        if (channel == 1 || granule == 1 || granule >= 8) return 0.0f;
        return (granule == 0 ? -8.0f / 9.0f : 8.0f / 9.0f) * 0.5f;
    });
    EXPECT_LE(probe.maxDifference(0), 1);
}

TEST(Layer1Band, FifteenBitSamplesAndTheForbiddenAllocation) {
    BitWriter body;
    body.put(14, 4);  // 15-bit samples
    body.put(3, 6);   // scale factor 1.0 ... times 0.25 keeps the output unclipped
    for (int s = 0; s < 12; ++s) body.put(s % 2 ? 32766 : 0, 15);
    Frame frame(headerWord({1, 1, 1, 14, 0, 0, kSingle, 0}), body);
    Layer1Band band(0);
    frame.readSideInformation(band);
    BandProbe probe;
    probe.run(band, frame.stream, 0, 12, 1, false, [](int slot, int channel) {
        return channel == 0 ? (slot % 2 ? 32766.0f : -32766.0f) / 32767.0f : 0.0f;
    });
    EXPECT_LE(probe.maxDifference(0), 1);

    BitWriter forbidden;
    forbidden.put(15, 4);
    forbidden.put(0x3F, 6);
    Frame bad(headerWord({1, 1, 1, 14, 0, 0, kSingle, 0}), forbidden);
    Layer1Band silent(0);
    bad.readSideInformation(silent);
    BandProbe quiet;
    quiet.run(silent, bad.stream, 0, 12, 1, false, [](int, int) { return 0.0f; });
    EXPECT_EQ(quiet.maxDifference(0), 0);
    EXPECT_EQ(bad.stream.bitPosition(), 4u);  // no scale factor or sample read
}

struct RoutingCase {
    int channelSelect;
    bool twoFilters;
    int filter0Source;  // channel whose value filter 0 receives, -1 for none
    int filter1Source;
};

// Where the channels of a two-channel band go: Layer I stereo and intensity bands with
// channel 0 = +14/15 x 1.0 and channel 1 = -14/15 x 0.5 (stereo: its own sample;
// intensity: the shared sample with channel 1's scale factor, here +14/15 x 0.5).
TEST(BandRouting, ChannelSelectionSendsEachChannelToItsFilter) {
    const RoutingCase cases[] = {
        {0, true, 0, 1}, {0, false, 0, -1}, {1, true, 0, -1}, {2, false, 1, -1}, {3, false, 1, -1},
    };
    for (bool intensity : {false, true}) {
        for (const RoutingCase& c : cases) {
            BitWriter body;
            body.put(3, 4);  // 4-bit samples
            if (!intensity) body.put(3, 4);
            body.put(3, 6);  // 1.0
            body.put(6, 6);  // 0.5
            for (int s = 0; s < 12; ++s) body.put(intensity ? 14 : 14 << 4, intensity ? 4 : 8);
            Frame frame(headerWord({1, 1, 1, 14, 0, 0, intensity ? kJoint : kStereo, 0}), body);
            std::unique_ptr<BandDecoder> band;
            if (intensity)
                band = std::make_unique<Layer1IntensityBand>(0);
            else
                band = std::make_unique<Layer1StereoBand>(0);
            frame.readSideInformation(*band);
            float values[2] = {14.0f / 15.0f, (intensity ? 14.0f : -14.0f) / 15.0f * 0.5f};
            int sources[2] = {c.filter0Source, c.filter1Source};
            BandProbe probe;
            probe.run(*band, frame.stream, 0, 12, c.channelSelect, c.twoFilters,
                      [&](int, int channel) { return sources[channel] < 0 ? 0.0f : values[sources[channel]]; });
            EXPECT_LE(probe.maxDifference(0), 1) << intensity << " select " << c.channelSelect;
            EXPECT_LE(probe.maxDifference(1), 1) << intensity << " select " << c.channelSelect;
        }
    }
}

class Layer12Vector : public testing::TestWithParam<const char*> {};

// One vector a layer and situation; the command-line suite covers them all.
TEST_P(Layer12Vector, DecodesToFullAccuracy) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    std::string name = GetParam();
    Layer12Decoding decoded = decodeLayer12File(vectorPath(name + ".bit"));
    EXPECT_EQ(decoded.droppedFrames, 0) << name;  // the protected bits reach the checksum
    PcmDifference difference = comparePcm(decoded.samples, readWholeFile(vectorPath(name + ".pcm")));
    EXPECT_LT(difference.rms, 0.2887) << name;
    EXPECT_LE(difference.maxAbs, 2) << name;
}

INSTANTIATE_TEST_SUITE_P(Iso, Layer12Vector,
                         testing::Values("l1-fl1", "l2-fl10", "l2-fl13", "l2-test32"));

// Hostile streams decode to the end without reading or writing out of bounds (the
// sanitizer build checks the "out of bounds").
TEST(Layer12BadInput, BrokenStreamsAndRandomBytesDecodeSafely) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    const char* names[] = {"ILL2_overalloc1", "ILL2_overalloc2", "ILL2_samples", "ILL2_scf63",
                           "ILL2_wrongcrc", "ILL2_layer1", "ILL2_mono", "ILL2_ext_switching",
                           "nonstandard/l2-nonstandard-fl1_fl2_ff",
                           "nonstandard/l2-nonstandard-test32-size"};
    for (const char* name : names) decodeLayer12File(vectorPath(std::string(name) + ".bit"));
    std::mt19937 random(3);
    std::vector<uint8_t> noise(20000);
    for (uint8_t& byte : noise) byte = uint8_t(random());
    for (int start : {0, 1000, 5000}) {
        // Random bytes behind a valid Layer I or II header.
        for (uint32_t word : {headerWord({1, 1, 1, 14, 0, 0, kJoint, 2}), headerWord({1, 2, 1, 14, 1, 0, kStereo, 0}),
                              headerWord({0, 2, 1, 8, 2, 0, kJoint, 3})}) {
            std::vector<uint8_t> bytes = Frame::bytesOf(word, BitWriter());
            bytes.resize(4);
            bytes.insert(bytes.end(), noise.begin() + start, noise.end());
            decodeLayer12Bytes(bytes);
        }
    }
}

}  // namespace
