// SPDX-License-Identifier: MIT
#include <iterator>

#include "decoder/band_routing.h"
#include "decoder/layer2_class_reading.h"
#include "decoder/layer2_band.h"
#include "decoder/layer2_intensity_band.h"
#include "decoder/layer2_scalefactors.h"
#include "decoder/layer2_stereo_band.h"

namespace {

constexpr int kGranulesPerFrame = 12;
constexpr int kSamplesPerGranule = 3;

// The three samples of each codeword of a grouped class, first sample in the least
// significant digit; digit d of Steps becomes (2d - (Steps - 1)) / Steps. A row for
// every codeword of Bits, those past the last group silent, so that a codeword needs no
// check; four values a row, the last 0, for vector loads. Filled at start-up rather than by the compiler: stored in the executable they
// took 10 KB.
template <int Steps, int Bits>
struct Ungrouping {
    static constexpr int kCodes = Steps * Steps * Steps;
    static_assert(kCodes <= 1 << Bits);
    float samples[1 << Bits][4] = {};

    [[gnu::cold]] Ungrouping() {
        for (int code = 0; code < kCodes; ++code) {
            int rest = code;
            for (int k = 0; k < 3; ++k) {
                samples[code][k] = float(2 * (rest % Steps) - (Steps - 1)) / float(Steps);
                rest /= Steps;
            }
        }
    }
};

const Ungrouping<3, 5> kUngroup3;
const Ungrouping<5, 7> kUngroup5;
const Ungrouping<9, 10> kUngroup9;

// Three codes read at once fit in the 32 bits of one read.
constexpr unsigned kMaxPackedBits = 10;

// A grouped class reads its codewords through the table, which has a row for each. A
// class of another width (there is none) would read past it: it would read nothing.
template <int Steps, int Bits>
void group(BandCodeRun::Coding& coding, const Ungrouping<Steps, Bits>& table) {
    coding.kind = BandCodeRun::kGrouped;
    coding.groups = table.samples;
    coding.groupCount = coding.bits == Bits ? table.kCodes : 0;
    if (coding.bits != Bits) coding.bits = 0;
}

// How the fast path reads and requantises a class's codes.
BandCodeRun::Coding codingOf(const QuantizationClass& quantization) {
    BandCodeRun::Coding coding;
    coding.bits = quantization.bits;
    coding.factor = 2.0f / float(1 << quantization.bits);
    coding.offset = quantization.D;
    coding.C = quantization.C;
    coding.codeOffset = 1 - (1 << (quantization.bits - 1));
    coding.step = coding.factor * quantization.C;
    const bool stepExact = quantization.D == coding.factor;
    coding.kind = quantization.bits <= kMaxPackedBits && stepExact ? BandCodeRun::kPacked
                                                                  : BandCodeRun::kSingle;
    switch (quantization.steps) {
    case 3: group(coding, kUngroup3); break;
    case 5: group(coding, kUngroup5); break;
    case 9: group(coding, kUngroup9); break;
    }
    return coding;
}

// Each class's reading, found at start-up.
struct ClassReadings {
    Layer2ClassReading of[std::size(kQuantizationClasses)];
    [[gnu::cold]] ClassReadings() : of() {
        for (size_t i = 0; i < std::size(kQuantizationClasses); ++i)
            of[i] = {&kQuantizationClasses[i], codingOf(kQuantizationClasses[i])};
    }
};

const ClassReadings kClassReadings;

// Sub-bands beyond a table's sblimit carry no allocation field.
constexpr AllocationRow kNoAllocation = {};

}  // namespace

const Layer2ClassReading* Layer2ClassReading::all() { return kClassReadings.of; }

void Layer2Band::Channel::readAllocation(MpegStream& stream, const AllocationRow& row,
                                         FrameChecksum* checksum) {
    allocation = int(stream.getBits(row.nbal));
    if (checksum) checksum->addBits(uint32_t(allocation), row.nbal);
    if (!allocation) return;
    const Layer2ClassReading& reading = Layer2ClassReading::of(row.quantizationClass[allocation - 1]);
    quantization = reading.quantization;
    groups = reading.coding.groups;
    groupCount = reading.coding.groupCount;
    factor = reading.coding.factor;
}

void Layer2Band::Channel::readScfsi(MpegStream& stream, FrameChecksum* checksum) {
    if (!allocation) return;
    scfsi = int(stream.getBits(2));
    if (checksum) checksum->addBits(uint32_t(scfsi), 2);
}

void Layer2Band::Channel::readScalefactors(MpegStream& stream) {
    if (allocation) readLayer2Scalefactors(scfsi, scalefactor, [&stream] { return stream.getBits(6); });
}

void Layer2Band::Channel::readSamples(MpegStream& stream) {
    if (!allocation) return;
    const unsigned bits = quantization->bits;
    if (groups) {
        const float* values = groupValues(groups, uint32_t(groupCount), stream.getBits(bits));
        for (int k = 0; k < kSamplesPerGranule; ++k) samples[k] = values[k];
        return;
    }
    const float C = quantization->C, D = quantization->D;
    for (float& sample : samples) sample = layer2Sample(stream.getBits(bits), factor, C, D);
}

const AllocationRow& Layer2Band::allocationRow(const FrameHeader& header) const {
    const AllocationTable& table = kAllocationTables[header.allocationTable()];
    return subband_ < table.sblimit ? table.rows[subband_] : kNoAllocation;
}

bool Layer2Band::nextGranule() {
    if (++granule_ < kGranulesPerFrame) return false;
    granule_ = 0;
    return true;
}

bool Layer2Band::nextPosition() {
    if (++groupPosition_ < kSamplesPerGranule) return false;
    groupPosition_ = 0;
    return true;
}

void Layer2Band::readBitAllocation(MpegStream& stream, const FrameHeader& header,
                                   FrameChecksum* checksum) {
    channel0_.readAllocation(stream, allocationRow(header), checksum);
}

void Layer2Band::readScaleSelection(MpegStream& stream, FrameChecksum* checksum) {
    channel0_.readScfsi(stream, checksum);
}

void Layer2Band::readScaleIndices(MpegStream& stream, const FrameHeader&) {
    channel0_.readScalefactors(stream);
}

bool Layer2Band::readSampleCodes(MpegStream& stream) {
    part_ = granule_ / 4;
    channel0_.readSamples(stream);
    return nextGranule();
}

// A single-channel frame has only channel 0, whichever channel was asked for.
bool Layer2Band::emitSample(int, PolyphaseFilter* filter0, PolyphaseFilter*) {
    filter0->inputSample(channel0_.value(groupPosition_, part_), subband_);
    return nextPosition();
}

void Layer2StereoBand::readBitAllocation(MpegStream& stream, const FrameHeader& header,
                                         FrameChecksum* checksum) {
    const AllocationRow& row = allocationRow(header);
    channel0_.readAllocation(stream, row, checksum);
    channel1_.readAllocation(stream, row, checksum);
}

void Layer2StereoBand::readScaleSelection(MpegStream& stream, FrameChecksum* checksum) {
    channel0_.readScfsi(stream, checksum);
    channel1_.readScfsi(stream, checksum);
}

void Layer2StereoBand::readScaleIndices(MpegStream& stream, const FrameHeader&) {
    channel0_.readScalefactors(stream);
    channel1_.readScalefactors(stream);
}

bool Layer2StereoBand::readSampleCodes(MpegStream& stream) {
    bool last = Layer2Band::readSampleCodes(stream);
    channel1_.readSamples(stream);
    return last;
}

bool Layer2StereoBand::emitSample(int channelSelect, PolyphaseFilter* filter0,
                                  PolyphaseFilter* filter1) {
    routeStereo(channelSelect, filter0, filter1, subband_, channel0_.value(groupPosition_, part_),
                channel1_.value(groupPosition_, part_));
    return nextPosition();
}

void Layer2IntensityBand::readBitAllocation(MpegStream& stream, const FrameHeader& header,
                                            FrameChecksum* checksum) {
    Layer2Band::readBitAllocation(stream, header, checksum);
    channel1_.allocation = channel0_.allocation;
}

bool Layer2IntensityBand::readSampleCodes(MpegStream& stream) {
    return Layer2Band::readSampleCodes(stream);
}

bool Layer2IntensityBand::emitSample(int channelSelect, PolyphaseFilter* filter0,
                                     PolyphaseFilter* filter1) {
    float sample = channel0_.samples[groupPosition_];
    routeStereo(channelSelect, filter0, filter1, subband_, sample * channel0_.scalefactor[part_],
                sample * channel1_.scalefactor[part_]);
    return nextPosition();
}
