// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "decoder/frame_header.h"
#include "decoder/mpeg_stream.h"
#include "decoder/sample_sink.h"
#include "platform/memory_file.h"
#include "support/band_decoder_set.h"
#include "support/subband_input_filter.h"

// Collects what the filters produce, channel by channel, and interleaves a frame's
// samples when it is flushed.
class MemorySink : public SampleSink {
public:
    // One list per output channel. At least one is needed, since flush reads list 0, and a channel
    // number past the count makes at() throw.
    explicit MemorySink(int channels) : pending_(channels) {}

    void putSample(int channel, int16_t sample) override { pending_.at(channel).push_back(sample); }
    // Channel 0 sets how many samples go out: a shorter channel is filled up with 0 and the
    // surplus of a longer one is dropped. With 3 and 2 samples pending, 6 are appended and the
    // last is 0.
    void flush(int) override {
        for (size_t i = 0; i < pending_[0].size(); ++i)
            for (auto& channel : pending_) samples.push_back(i < channel.size() ? channel[i] : 0);
        for (auto& channel : pending_) channel.clear();
        ++flushes;
    }
    void discard() override {}
    void setStopping() override {}

    // Samples put since the last flush, by channel.
    const std::vector<int16_t>& pending(int channel) const { return pending_.at(channel); }
    size_t pendingSamples(int channel) const { return pending_.at(channel).size(); }

    std::vector<int16_t> samples;
    int flushes = 0;

private:
    std::vector<std::vector<int16_t>> pending_;
};

// Decodes the Layer I/II frame in the stream's buffer sample by sample, the reference
// for the decoder's own; false when its checksum fails and it is dropped.
inline bool decodeLayer12Frame(MpegStream& stream, FrameHeader& header, FrameChecksum* checksum,
                               BandDecoderSet& bands, int channelSelect, SubbandInputFilter* filter0,
                               SubbandInputFilter* filter1, SampleSink& sink) {
    bands.build(header);
    // The loops follow the order of the fields in the bit stream, each going through all subbands
    // before the next begins. Only Layer II carries scale selection.
    for (int sb = 0; sb < bands.count(); ++sb) bands[sb].readBitAllocation(stream, header, checksum);
    if (header.layer() == 2)
        for (int sb = 0; sb < bands.count(); ++sb) bands[sb].readScaleSelection(stream, checksum);
    // The bits the checksum covers end here. Leaving now means that nothing of a dropped frame
    // reaches the filters or the sink.
    if (checksum && !header.checksumOk()) return false;
    for (int sb = 0; sb < bands.count(); ++sb) bands[sb].readScaleIndices(stream, header);
    bool lastGroup = false;
    while (!lastGroup) {
        // Every band has to read its codes, so the result is overwritten rather than used to stop
        // early; the last band's answer counts.
        for (int sb = 0; sb < bands.count(); ++sb) lastGroup = bands[sb].readSampleCodes(stream);
        bool allPassed = false;
        while (!allPassed) {
            for (int sb = 0; sb < bands.count(); ++sb)
                allPassed = bands[sb].emitSample(channelSelect, filter0, filter1);
            // Each pass hands the filters one round of subband samples and then synthesises.
            // filter0 must not be null; filter1 is null when one channel is put out.
            filter0->computeSamples(sink);
            if (filter1) filter1->computeSamples(sink);
        }
    }
    sink.flush(1);
    return true;
}

struct Layer12Decoding {
    std::vector<int16_t> samples;  // interleaved
    int droppedFrames = 0;         // by their checksum
};

// Decodes the Layer I/II frames of a stream (Layer III frames are skipped).
inline Layer12Decoding decodeLayer12Stream(MpegStream& stream, int channelSelect = 0) {
    Layer12Decoding result;
    FrameHeader header;
    FrameChecksum* checksum = nullptr;
    if (!header.readHeader(stream, checksum)) return result;
    // Settled by the first header for the whole stream: mono gives one filter and a sink of one
    // channel.
    if (header.mode() == FrameHeader::kSingleChannel) channelSelect = 1;
    bool both = channelSelect == 0;
    // The filters live across frames because the synthesis of a sample also draws on earlier ones.
    SubbandInputFilter filter0(0, 32768.0f), filter1(1, 32768.0f);
    MemorySink sink(both ? 2 : 1);
    BandDecoderSet bands;
    do {
        // A Layer III frame stops at the first test, so it is not counted as dropped.
        if (header.layer() != 3 &&
            !decodeLayer12Frame(stream, header, checksum, bands, channelSelect, &filter0,
                                both ? &filter1 : nullptr, sink))
            ++result.droppedFrames;
    } while (header.readHeader(stream, checksum));
    result.samples = std::move(sink.samples);
    return result;
}

inline Layer12Decoding decodeLayer12File(const std::string& path, int channelSelect = 0) {
    MpegStream stream(path.c_str());
    return decodeLayer12Stream(stream, channelSelect);
}

inline Layer12Decoding decodeLayer12Bytes(std::vector<uint8_t> bytes) {
    MpegStream stream(std::make_unique<platform::MemoryFile>(std::move(bytes)));
    return decodeLayer12Stream(stream);
}

struct PcmDifference {
    double rms = 0;
    int maxAbs = 0;
};

// Compares over the decoded length (the references carry extra ring-down).
inline PcmDifference comparePcm(const std::vector<int16_t>& decoded,
                                const std::vector<uint8_t>& referenceBytes) {
    // Two bytes make one reference sample, and the shorter side sets the count.
    size_t count = std::min(decoded.size(), referenceBytes.size() / 2);
    PcmDifference result;
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        // Low byte first; the cast restores the sign, so FE FF gives -2 and not 65534.
        int reference = int16_t(referenceBytes[2 * i] | referenceBytes[2 * i + 1] << 8);
        int diff = decoded[i] - reference;
        // Widened before multiplying: a difference of 65535 squared would overflow an int.
        sum += double(diff) * diff;
        result.maxAbs = std::max(result.maxAbs, std::abs(diff));
    }
    // With nothing to compare, the result is 0 instead of a division by zero.
    result.rms = count ? std::sqrt(sum / double(count)) : 0;
    return result;
}
