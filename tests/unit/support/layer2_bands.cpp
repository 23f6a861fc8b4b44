// SPDX-License-Identifier: MIT
#include "decoder/band_code_runs.h"
#include "decoder/layer2_class_reading.h"
#include "decoder/layer2_scalefactors.h"
#include "support/band_routing.h"
#include "support/layer2_band.h"
#include "support/layer2_intensity_band.h"
#include "support/layer2_stereo_band.h"

namespace {

constexpr int kGranulesPerFrame = 12;
constexpr int kSamplesPerGranule = 3;

// Sub-bands beyond a table's sblimit carry no allocation field.
constexpr AllocationRow kNoAllocation = {};

// The three values of a grouped codeword. Codes beyond the last group are illegal:
// that group is silent.
const float* groupValues(const float (*groups)[4], uint32_t groupCount, uint32_t code) {
    // Static, because the caller gets a pointer that must stay valid after the return.
    static constexpr float kSilentGroup[3] = {};
    // With a groupCount of 27, code 26 is the last one looked up and 27 already gives silence.
    return code < groupCount ? groups[code] : kSilentGroup;
}

}  // namespace

void Layer2Band::Channel::readAllocation(MpegStream& stream, const AllocationRow& row,
                                         FrameChecksum* checksum) {
    allocation = int(stream.getBits(row.nbal));
    if (checksum) checksum->addBits(uint32_t(allocation), row.nbal);
    // Leaves quantization and groups as they were, null in a new channel. The other readers
    // therefore test allocation before they touch them. It also keeps the index below from
    // becoming -1.
    if (!allocation) return;
    // Code 0 means no bits, so the row's entries start at code 1: allocation 1 takes entry 0.
    const int quantizationClass = row.quantizationClass[allocation - 1];
    const Layer2ClassReading& reading = Layer2ClassReading::all()[quantizationClass];
    quantization = &kQuantizationClasses[quantizationClass];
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
    // Needs the scfsi read earlier by readScfsi. The lambda hands out one 6-bit index per call.
    if (allocation) readLayer2Scalefactors(scfsi, scalefactor, [&stream] { return stream.getBits(6); });
}

void Layer2Band::Channel::readSamples(MpegStream& stream) {
    if (!allocation) return;
    const unsigned bits = quantization->bits;
    if (groups) {
        // A grouped class packs the whole granule into one codeword, so the stream is read once
        // for three samples.
        const float* values = groupValues(groups, uint32_t(groupCount), stream.getBits(bits));
        for (int k = 0; k < kSamplesPerGranule; ++k) samples[k] = values[k];
        return;
    }
    const float C = quantization->C, D = quantization->D;
    // An ungrouped class has a codeword of its own for each of the three samples, read in time
    // order.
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
    // Runs through positions 0, 1 and 2. The third call wraps to 0 and returns true, which tells
    // the caller that the next granule has to be read.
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
    // Granules 0 to 3 use scale factor 0, 4 to 7 use 1 and 8 to 11 use 2. This is worked out
    // before nextGranule moves the counter on, and kept in part_ because emitSample runs after
    // that.
    part_ = granule_ / 4;
    channel0_.readSamples(stream);
    return nextGranule();
}

// A single-channel frame has only channel 0, whichever channel was asked for.
bool Layer2Band::emitSample(int, SubbandInputFilter* filter0, SubbandInputFilter*) {
    // The value is taken before nextPosition advances groupPosition_.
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
    // Both channels' selections are read here, ahead of any scale factor, as the stream stores
    // them.
    channel0_.readScfsi(stream, checksum);
    channel1_.readScfsi(stream, checksum);
}

void Layer2StereoBand::readScaleIndices(MpegStream& stream, const FrameHeader&) {
    channel0_.readScalefactors(stream);
    channel1_.readScalefactors(stream);
}

bool Layer2StereoBand::readSampleCodes(MpegStream& stream) {
    // The base call sets part_ for both channels and counts the granule once. Its result is held
    // back until channel 1's codes, which follow in the stream, are read too.
    bool last = Layer2Band::readSampleCodes(stream);
    channel1_.readSamples(stream);
    return last;
}

bool Layer2StereoBand::emitSample(int channelSelect, SubbandInputFilter* filter0,
                                  SubbandInputFilter* filter1) {
    routeStereo(channelSelect, filter0, filter1, subband_, channel0_.value(groupPosition_, part_),
                channel1_.value(groupPosition_, part_));
    return nextPosition();
}

void Layer2IntensityBand::readBitAllocation(MpegStream& stream, const FrameHeader& header,
                                            FrameChecksum* checksum) {
    Layer2Band::readBitAllocation(stream, header, checksum);
    // The copy makes the inherited readScaleSelection and readScaleIndices read channel 1's own
    // fields. Only the allocation is copied: channel 1's quantization stays null, so its
    // readSamples must not be called.
    channel1_.allocation = channel0_.allocation;
}

bool Layer2IntensityBand::readSampleCodes(MpegStream& stream) {
    // Goes past Layer2StereoBand on purpose: its version would read a second set of samples that
    // the stream does not hold, through channel 1's null quantization.
    return Layer2Band::readSampleCodes(stream);
}

bool Layer2IntensityBand::emitSample(int channelSelect, SubbandInputFilter* filter0,
                                     SubbandInputFilter* filter1) {
    // Channel 1 has no samples of its own; channel 0's are scaled by each channel's factor for the
    // current part.
    float sample = channel0_.samples[groupPosition_];
    routeStereo(channelSelect, filter0, filter1, subband_, sample * channel0_.scalefactor[part_],
                sample * channel1_.scalefactor[part_]);
    return nextPosition();
}
