// SPDX-License-Identifier: MIT
#include "decoder/layer2_side_info.h"

#include <algorithm>

#include "decoder/layer2_class_reading.h"
#include "decoder/layer2_scalefactors.h"

namespace {

constexpr int kSubbands = 32;
constexpr int kScfsiBits = 2;
constexpr int kScaleIndexBits = 6;
// A span is taken in chunks of this size with the remainder last: 37 bits go in as 16, 16 and 5.
constexpr int kChecksumChunkBits = 16;

// Sub-bands beyond a table's sblimit carry no allocation field.
constexpr AllocationRow kNoAllocation = {};

// The checksum takes the bits between two positions of the body, as read.
void addToChecksum(FrameChecksum& checksum, BandCodeReader from, uint32_t end) {
    // The reader came by value, so reading the bits a second time here leaves the caller's
    // position alone.
    while (from.position() < end) {
        const unsigned n = std::min<uint32_t>(end - from.position(), kChecksumChunkBits);
        checksum.addBits(from.getBits(n), n);
    }
}

}  // namespace

void Layer2SideInfo::readSelection(BandCodeReader& bodyReader, const FrameHeader& header,
                                   FrameChecksum* checksum, BandCodeRuns& runs) {
    BandCodeReader reader = bodyReader;  // a local, so that it lives in registers
    const Layer2ClassReading* readings = Layer2ClassReading::all();
    const AllocationTable& table = kAllocationTables[header.allocationTable()];
    const int count = std::clamp(header.subbandCount(), 0, kSubbands);
    const int channels = header.mode() == FrameHeader::kSingleChannel ? 1 : 2;
    // From the bound on, channel 1 shares channel 0's allocation and codes.
    const int bound = header.mode() == FrameHeader::kJointStereo ? header.intensityBound() : count;
    runs.clear();
    for (int subband = 0; subband < count; ++subband) {
        const AllocationRow& row = subband < table.sblimit ? table.rows[subband] : kNoAllocation;
        const bool intensity = subband >= bound;
        // An intensity sub-band has one allocation field for both channels: with a bound of 4,
        // sub-bands 0 to 3 have two fields each and those from 4 on have one.
        for (int channel = 0; channel < (intensity ? 1 : channels); ++channel) {
            const uint32_t allocation = reader.getBits(row.nbal);
            // Zero means no bits are spent on the channel, so it gets no run and thus no selection
            // or scale factors later. The other values count from 1, hence the index allocation -
            // 1.
            if (!allocation) continue;
            const Layer2ClassReading& reading = readings[row.quantizationClass[allocation - 1]];
            runs.add(reading.coding, subband, channel, intensity);
        }
    }
    // A second pass, as the selections follow the allocations of all sub-bands. Run order is
    // sub-band, then channel, which is the order of the fields.
    for (int i = 0; i < runs.count; ++i) {
        scfsi_[i] = uint8_t(reader.getBits(kScfsiBits));
        if (runs.runs[i].intensity) otherScfsi_[i] = uint8_t(reader.getBits(kScfsiBits));
    }
    // Must come before bodyReader is moved on, since bodyReader still marks where the allocation
    // began.
    if (checksum) addToChecksum(*checksum, bodyReader, reader.position());
    bodyReader = reader;
}

// Needs the same runs, in the same order, that readSelection left, because the stored selections
// are matched to them by index.
void Layer2SideInfo::readScalefactors(BandCodeReader& bodyReader, BandCodeRuns& runs) const {
    BandCodeReader reader = bodyReader;
    auto readIndex = [&reader] { return reader.getBits(kScaleIndexBits); };
    for (int i = 0; i < runs.count; ++i) {
        BandCodeRun& run = runs.runs[i];
        // The selection sets how much is read: three indices (18 bits) for 0, two for 1 or 3, one
        // for 2.
        readLayer2Scalefactors(scfsi_[i], run.scalefactors, readIndex);
        if (run.intensity) readLayer2Scalefactors(otherScfsi_[i], run.otherScalefactors, readIndex);
    }
    bodyReader = reader;
}
