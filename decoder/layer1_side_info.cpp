// SPDX-License-Identifier: MIT
#include "decoder/layer1_side_info.h"

#include <algorithm>

#include "decoder/layer12_tables.h"

namespace {

constexpr unsigned kAllocationBits = 4;
constexpr unsigned kScaleIndexBits = 6;
// The forbidden code has no sample size: the sub-band stays silent.
constexpr uint32_t kForbiddenAllocation = 15;

}  // namespace

// Must run before readScalefactors, which walks the same sub-bands and channels from the counts
// and bound stored here. Entries outside them may be left from an earlier frame but are not read.
void Layer1SideInfo::readAllocation(BandCodeReader& reader, const FrameHeader& header,
                                    FrameChecksum* checksum) {
    // Keeps the sub-band index within allocation_'s 32 rows.
    count_ = std::clamp(header.subbandCount(), 0, kSubbands);
    channels_ = header.mode() == FrameHeader::kSingleChannel ? 1 : 2;
    // Outside joint stereo the bound equals the count, so no sub-band is treated as intensity.
    bound_ = header.mode() == FrameHeader::kJointStereo ? header.intensityBound() : count_;
    for (int subband = 0; subband < count_; ++subband) {
        for (int channel = 0; channel < (subband < bound_ ? channels_ : 1); ++channel) {
            const uint32_t allocation = reader.getBits(kAllocationBits);
            // The checksum takes the code as read, so a 15 enters it as 15 before being stored as
            // 0.
            if (checksum) checksum->addBits(allocation, kAllocationBits);
            allocation_[subband][channel] = uint8_t(allocation == kForbiddenAllocation ? 0 : allocation);
        }
    }
}

void Layer1SideInfo::readScalefactors(BandCodeReader& reader, BandCodeRuns& runs) const {
    runs.clear();
    for (int subband = 0; subband < count_; ++subband) {
        const bool intensity = subband >= bound_;
        for (int channel = 0; channel < (intensity ? 1 : channels_); ++channel) {
            const int allocation = allocation_[subband][channel];
            // A silent channel has no scale-factor index in the stream; reading one would shift
            // every later field.
            if (!allocation) continue;
            BandCodeRun::Coding coding;
            // Code n means n + 1 bits a sample: 1 gives 2 and 14 gives 15.
            coding.bits = uint8_t(allocation + 1);
            coding.factor = kLayer1Requantization[allocation].factor;
            coding.offset = kLayer1Requantization[allocation].offset;
            BandCodeRun* run = runs.add(coding, subband, channel, intensity);
            // In intensity stereo channel 1 has a scale factor of its own.
            run->scalefactors[0] = kScaleFactors[reader.getBits(kScaleIndexBits)];
            if (intensity) run->otherScalefactors[0] = kScaleFactors[reader.getBits(kScaleIndexBits)];
        }
    }
}
