// SPDX-License-Identifier: MIT
#include "decoder/layer2_side_info.h"

#include <algorithm>

#include "decoder/layer2_scalefactors.h"

namespace {

constexpr int kScfsiBits = 2;
constexpr int kScaleIndexBits = 6;
constexpr int kChecksumChunkBits = 16;

// The checksum takes the bits between two positions of the body, as read.
void addToChecksum(FrameChecksum& checksum, BandCodeReader from, uint32_t end) {
    while (from.position() < end) {
        const unsigned n = std::min<uint32_t>(end - from.position(), kChecksumChunkBits);
        checksum.addBits(from.getBits(n), n);
    }
}

// Sub-bands beyond a table's sblimit carry no allocation field.
constexpr AllocationRow kNoAllocation = {};

const Layer2ClassReading* readAllocation(BandCodeReader& reader, const AllocationRow& row,
                                         const Layer2ClassReading* readings) {
    const uint32_t allocation = reader.getBits(row.nbal);
    return allocation ? &readings[row.quantizationClass[allocation - 1]] : nullptr;
}

// Three codes read at once fit in the 32 bits of one read.
constexpr unsigned kMaxPackedBits = 10;

BandCodeRun::Kind kindOf(const Layer2ClassReading& reading) {
    if (reading.groups) return BandCodeRun::kGrouped;
    const bool packs = reading.quantization->bits <= kMaxPackedBits && reading.stepExact;
    return packs ? BandCodeRun::kPacked : BandCodeRun::kSingle;
}

}  // namespace

void Layer2SideInfo::readSelection(BandCodeReader& bodyReader, const FrameHeader& header,
                                   FrameChecksum* checksum) {
    BandCodeReader reader = bodyReader;  // a local, so that it lives in registers
    const BandCodeReader start = reader;
    const Layer2ClassReading* readings = Layer2ClassReading::all();
    const AllocationTable& table = kAllocationTables[header.allocationTable()];
    count_ = std::clamp(header.subbandCount(), 0, kSubbands);
    channels_ = header.mode() == FrameHeader::kSingleChannel ? 1 : 2;
    bound_ = header.mode() == FrameHeader::kJointStereo ? header.intensityBound() : count_;
    for (int subband = 0; subband < count_; ++subband) {
        const AllocationRow& row = subband < table.sblimit ? table.rows[subband] : kNoAllocation;
        Channel* band = bands_[subband];
        const int coded = subband >= bound_ ? 1 : channels_;
        for (int channel = 0; channel < coded; ++channel) band[channel].reading = readAllocation(reader, row, readings);
        if (coded < channels_) band[1].reading = band[0].reading;  // intensity stereo
    }
    for (int subband = 0; subband < count_; ++subband) {
        for (int channel = 0; channel < channels_; ++channel) {
            Channel& band = bands_[subband][channel];
            if (band.reading) band.scfsi = int(reader.getBits(kScfsiBits));
        }
    }
    if (checksum) addToChecksum(*checksum, start, reader.position());
    bodyReader = reader;
}

void Layer2SideInfo::readScalefactors(BandCodeReader& bodyReader) {
    BandCodeReader reader = bodyReader;
    for (int subband = 0; subband < count_; ++subband) {
        for (int channel = 0; channel < channels_; ++channel) {
            Channel& band = bands_[subband][channel];
            if (!band.reading) continue;
            readLayer2Scalefactors(band.scfsi, band.scalefactor,
                                   [&reader] { return reader.getBits(kScaleIndexBits); });
        }
    }
    bodyReader = reader;
}

void Layer2SideInfo::addCodeRuns(BandCodeRuns& runs, float* out0, float* out1) const {
    float* const outs[2] = {out0, out1};
    for (int subband = 0; subband < count_; ++subband) {
        const bool shared = subband >= bound_;
        const int coded = shared ? 1 : channels_;
        for (int channel = 0; channel < coded; ++channel) {
            const Channel& band = bands_[subband][channel];
            if (!band.reading) continue;
            const Layer2ClassReading& reading = *band.reading;
            BandCodeRun run;
            run.out = outs[channel] + subband;
            run.groups = reading.groups;
            run.groupCount = uint16_t(reading.groupCount);
            run.bits = reading.quantization->bits;
            run.kind = kindOf(reading);
            run.codeOffset = int16_t(reading.codeOffset);
            run.step = reading.step;
            run.factor = reading.factor;
            run.offset = reading.quantization->D;
            run.C = reading.quantization->C;
            std::copy_n(band.scalefactor, 3, run.scalefactors);
            if (shared) {
                run.otherOut = out1 + subband;
                std::copy_n(bands_[subband][1].scalefactor, 3, run.otherScalefactors);
            }
            runs.add(run);
        }
    }
}
