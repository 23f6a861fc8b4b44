// SPDX-License-Identifier: MIT
#include "decoder/layer12_decoder.h"

#include <cstring>

#include "decoder/float4.h"
#include "decoder/sample_conversion.h"

namespace {

constexpr int kFlushTarget = 1;  // standard output, where a raw sink writes
constexpr int kSubbands = Layer12Decoder::kSubbands;
constexpr int kSlotsPerGranule = Layer12Decoder::kSlotsPerGranule;
constexpr int kGranules = Layer12Decoder::kGranules;
constexpr int kGranulesPerPart = 4;  // Layer II granules served by each scale factor

// Where a run's values go, and scaled by what, held in locals: the stores through out
// could otherwise change the run for all the compiler knows.
struct RunTarget {
    RunTarget(const BandCodeRun& run, float* out0, float* out1)
        : out((run.channel ? out1 : out0) + run.subband),
          otherOut(run.intensity ? out1 + run.subband : nullptr),
          scalefactors{run.scalefactors[0], run.scalefactors[1], run.scalefactors[2]},
          otherScalefactors{run.otherScalefactors[0], run.otherScalefactors[1],
                            run.otherScalefactors[2]} {}

    float* out;
    float* otherOut;
    float scalefactors[3];
    float otherScalefactors[3];
};

// The three samples of a Layer II granule, in lanes 0 to 2.
using Samples = Float4;

void putScaled(float* at, Samples samples, float scalefactor) {
    const Samples scaled = samples * scalefactor;
    at[0] = scaled[0];
    at[kSubbands] = scaled[1];
    at[2 * kSubbands] = scaled[2];
}

// A Layer I run's codes in every granule of the frame: granule g's at first + g stride,
// its value in time slot g.
void decodeLayer1Run(const BandCodeRun& run, const RunTarget& target,
                     const BandCodeReader& reader, uint32_t at, uint32_t stride) {
    const BandCodeRun::Coding& coding = run.coding;
    const unsigned bits = coding.bits;
    const float factor = coding.factor, offset = coding.offset;
    for (int g = 0; g < kGranules; ++g, at += stride) {
        const float sample = layer1Sample(reader.bitsAt(at, bits), factor, offset);
        target.out[kSubbands * g] = sample * target.scalefactors[0];
        if (target.otherOut) target.otherOut[kSubbands * g] = sample * target.otherScalefactors[0];
    }
}

// The same for Layer II: read(position) gives the three samples of granule g from its
// codes at first + g stride, for time slots 3 g to 3 g + 2, scaled by the scale factor of
// the granule's part.
template <class Read>
void decodeLayer2Run(const RunTarget& target, uint32_t at, uint32_t stride, Read read) {
    int slot = 0;
    for (int part = 0; part < 3; ++part) {
        const float scalefactor = target.scalefactors[part];
        const float otherScalefactor = target.otherScalefactors[part];
        for (int g = 0; g < kGranulesPerPart; ++g, at += stride, slot += kSlotsPerGranule) {
            const Samples samples = read(at);
            putScaled(target.out + kSubbands * slot, samples, scalefactor);
            if (target.otherOut) putScaled(target.otherOut + kSubbands * slot, samples, otherScalefactor);
        }
    }
}

void decodeRun(const BandCodeRun& run, const RunTarget& target, const BandCodeReader& reader,
               uint32_t first, uint32_t stride) {
    const BandCodeRun::Coding& coding = run.coding;
    const unsigned bits = coding.bits;
    switch (coding.kind) {
    case BandCodeRun::kLayer1:
        decodeLayer1Run(run, target, reader, first, stride);
        break;
    case BandCodeRun::kGrouped: {
        // The table has a row for every code of its bits, those past the last group silent.
        const float (*groups)[4] = coding.groups;
        decodeLayer2Run(target, first, stride,
                        [&](uint32_t at) { return load4(groups[reader.bitsAt(at, bits)]); });
        break;
    }
    case BandCodeRun::kPacked: {
        // Each lane masks its own code in place and takes it down by its power of two:
        // every step exact, as the codes are small integers.
        const uint32_t mask = (1u << bits) - 1;
        const Int4 masks = {int32_t(mask << 2 * bits), int32_t(mask << bits), int32_t(mask), 0};
        const Float4 down = {1.0f / float(1u << 2 * bits), 1.0f / float(1u << bits), 1.0f, 0.0f};
        const float codeOffset = float(coding.codeOffset);
        const float step = coding.step;
        decodeLayer2Run(target, first, stride, [&](uint32_t at) {
            const Int4 codes = (Int4{} + int32_t(reader.bitsAt(at, 3 * bits))) & masks;
            return (__builtin_convertvector(codes, Float4) * down + codeOffset) * step;
        });
        break;
    }
    case BandCodeRun::kSingle: {
        const float factor = coding.factor, C = coding.C, D = coding.offset;
        auto sample = [&](uint32_t at) { return layer2Sample(reader.bitsAt(at, bits), factor, C, D); };
        decodeLayer2Run(target, first, stride, [&](uint32_t at) {
            return Samples{sample(at), sample(at + bits), sample(at + 2 * bits), 0.0f};
        });
        break;
    }
    }
}

// Where channel 0 and channel 1 of every band write, given the input buffers of the
// two filters and one that no filter reads: both channels asked for with two filters,
// else the left one alone (also for "both" without a second filter), else the right.
struct Routing {
    float* channel0;
    float* channel1;
};

Routing routeChannels(int channelSelect, bool twoFilters, float* filterInput0,
                      float* filterInput1, float* unused) {
    if (channelSelect == 0 && twoFilters) return {filterInput0, filterInput1};
    if (channelSelect == 0 || channelSelect == 1) return {filterInput0, unused};
    return {unused, filterInput0};
}

}  // namespace

Layer12Decoder::Layer12Decoder(MpegStream& stream, FrameHeader& header, PolyphaseFilter& filter0,
                               PolyphaseFilter* filter1, SampleSink& sink, int channelSelect)
    : stream_(stream),
      header_(header),
      filter0_(filter0),
      filter1_(filter1),
      sink_(sink),
      channelSelect_(channelSelect) {}

void Layer12Decoder::decodeFrame(FrameChecksum* checksum, bool emit) {
    if (!readSideInfo(checksum)) return;  // damaged: dropped
    // Sub-bands without bits stay 0.
    std::memset(filterInput_, 0, sizeof filterInput_);
    const Routing routing =
        routeChannels(channelSelect_, filter1_ != nullptr, filterInput_[0], filterInput_[1], unusedInput_);
    decodeRuns(routing.channel0, routing.channel1);
    const int slots = header_.layer() == 1 ? kGranules : kMaxSlots;
    if (sink_.takesFloats()) synthesize(slots, frameValues_, emit);
    else synthesize(slots, frameSamples_, emit);
    if (emit) sink_.flush(kFlushTarget);
}

bool Layer12Decoder::readSideInfo(FrameChecksum* checksum) {
    reader_ = BandCodeReader(stream_);
    if (header_.layer() == 2) {
        layer2_.readSelection(reader_, header_, checksum, runs_);
        if (checksum && !header_.checksumOk()) return false;
        layer2_.readScalefactors(reader_, runs_);
        return true;
    }
    layer1_.readAllocation(reader_, header_, checksum);
    if (checksum && !header_.checksumOk()) return false;
    layer1_.readScalefactors(reader_, runs_);
    return true;
}

void Layer12Decoder::decodeRuns(float* out0, float* out1) const {
    const uint32_t first = reader_.position();
    for (int i = 0; i < runs_.count; ++i) {
        const BandCodeRun& run = runs_.runs[i];
        decodeRun(run, RunTarget(run, out0, out1), reader_, first + run.position, runs_.granuleBits);
    }
}

template <typename Sample>
void Layer12Decoder::synthesize(int slots, Sample* frame, bool emit) {
    const int channels = filter1_ ? 2 : 1;
    Sample* out = frame;
    for (int slot = 0; slot < slots; ++slot, out += channels * kSubbands) {
        const float* input = filterInput_[0] + kSubbands * slot;
        if (!filter1_) {
            filter0_.computeSlot(input, out);
            continue;
        }
        Sample left[kSubbands], right[kSubbands];
        filter0_.computeSlot(input, left);
        filter1_->computeSlot(filterInput_[1] + kSubbands * slot, right);
        interleave(left, right, out, kSubbands);
    }
    if (emit) putFrame(sink_, frame, channels, slots * kSubbands);
}
