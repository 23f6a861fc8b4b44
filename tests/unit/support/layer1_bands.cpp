// SPDX-License-Identifier: MIT
#include "decoder/band_code_runs.h"
#include "decoder/layer12_tables.h"
#include "support/band_routing.h"
#include "support/layer1_band.h"
#include "support/layer1_intensity_band.h"
#include "support/layer1_stereo_band.h"

namespace {

constexpr int kSamplesPerFrame = 12;
constexpr int kForbiddenAllocation = 15;

}  // namespace

void Layer1Band::Channel::readAllocation(MpegStream& stream, FrameChecksum* checksum) {
    allocation = int(stream.getBits(4));
    // The checksum covers the code as it stands in the stream, so it is added before the forbidden
    // code 15 is turned into 0.
    if (checksum) checksum->addBits(uint32_t(allocation), 4);
    // The forbidden code has no sample size: the sub-band stays silent.
    if (allocation == kForbiddenAllocation) allocation = 0;
}

void Layer1Band::Channel::readScalefactor(MpegStream& stream) {
    // Without an allocation the stream holds no index for this channel; reading 6 bits anyway
    // would shift every field that follows. The factor then keeps its initial 0.
    if (allocation) scalefactor = kScaleFactors[stream.getBits(6)];
}

void Layer1Band::Channel::readSample(MpegStream& stream) {
    if (!allocation) return;
    const Layer1Requantization& requantization = kLayer1Requantization[allocation];
    // A sample is one bit wider than its allocation code: allocation 1 reads 2 bits, 14 reads 15.
    // Code 15 cannot get here, since readAllocation has made it 0.
    sample = layer1Sample(stream.getBits(unsigned(allocation) + 1), requantization.factor,
                          requantization.offset);
}

bool Layer1Band::nextSample() {
    // The twelfth call brings the counter to 12, sets it back to 0 and returns true, so a further
    // frame would start counting from 0 again.
    if (++sampleCounter_ < kSamplesPerFrame) return false;
    sampleCounter_ = 0;
    return true;
}

void Layer1Band::readBitAllocation(MpegStream& stream, const FrameHeader&,
                                   FrameChecksum* checksum) {
    channel0_.readAllocation(stream, checksum);
}

void Layer1Band::readScaleIndices(MpegStream& stream, const FrameHeader&) {
    channel0_.readScalefactor(stream);
}

bool Layer1Band::readSampleCodes(MpegStream& stream) {
    channel0_.readSample(stream);
    return nextSample();
}

// A single-channel frame has only channel 0, whichever channel was asked for.
bool Layer1Band::emitSample(int, SubbandInputFilter* filter0, SubbandInputFilter*) {
    filter0->inputSample(channel0_.value(), subband_);
    // Each read supplies just one sample, so one call uses it up.
    return true;
}

void Layer1StereoBand::readBitAllocation(MpegStream& stream, const FrameHeader& header,
                                         FrameChecksum* checksum) {
    // Channel 0's field comes first in the stream, and the base class reads it.
    Layer1Band::readBitAllocation(stream, header, checksum);
    channel1_.readAllocation(stream, checksum);
}

void Layer1StereoBand::readScaleIndices(MpegStream& stream, const FrameHeader& header) {
    Layer1Band::readScaleIndices(stream, header);
    channel1_.readScalefactor(stream);
}

bool Layer1StereoBand::readSampleCodes(MpegStream& stream) {
    channel0_.readSample(stream);
    channel1_.readSample(stream);
    // Called once for the pair. Going through the base class for channel 0 and counting again here
    // would end the frame after six samples.
    return nextSample();
}

bool Layer1StereoBand::emitSample(int channelSelect, SubbandInputFilter* filter0,
                                  SubbandInputFilter* filter1) {
    routeStereo(channelSelect, filter0, filter1, subband_, channel0_.value(), channel1_.value());
    return true;
}

void Layer1IntensityBand::readScaleIndices(MpegStream& stream, const FrameHeader& header) {
    Layer1Band::readScaleIndices(stream, header);
    // The second index depends on channel 0's allocation because the channels share it. Without
    // bits both factors stay 0.
    if (channel0_.allocation) scalefactor1_ = kScaleFactors[stream.getBits(6)];
}

bool Layer1IntensityBand::emitSample(int channelSelect, SubbandInputFilter* filter0,
                                     SubbandInputFilter* filter1) {
    float sample = channel0_.sample;
    routeStereo(channelSelect, filter0, filter1, subband_, sample * channel0_.scalefactor,
                sample * scalefactor1_);
    return true;
}
