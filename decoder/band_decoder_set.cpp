// SPDX-License-Identifier: MIT
#include "decoder/band_decoder_set.h"

#include <algorithm>
#include <new>

#include "decoder/float4.h"
#include "decoder/layer1_band.h"
#include "decoder/layer1_intensity_band.h"
#include "decoder/layer1_stereo_band.h"
#include "decoder/layer2_band.h"
#include "decoder/layer2_intensity_band.h"
#include "decoder/layer2_stereo_band.h"

namespace {

constexpr size_t kSlotBytes =
    std::max({sizeof(Layer1Band), sizeof(Layer1StereoBand), sizeof(Layer1IntensityBand),
              sizeof(Layer2Band), sizeof(Layer2StereoBand), sizeof(Layer2IntensityBand)});
constexpr size_t kSlotAlignment =
    std::max({alignof(Layer1Band), alignof(Layer1StereoBand), alignof(Layer1IntensityBand),
              alignof(Layer2Band), alignof(Layer2StereoBand), alignof(Layer2IntensityBand)});

// The band classes of one layer: single channel, two channels, intensity stereo.
template <class Single, class Stereo, class Intensity>
struct LayerBands {
    template <class Band>
    static BandDecoder* make(void* slot, int subband) {
        return new (slot) Band(subband);
    }
    static BandDecoder* make(void* slot, int subband, const FrameHeader& header) {
        if (header.mode() == FrameHeader::kSingleChannel) return make<Single>(slot, subband);
        if (header.mode() == FrameHeader::kJointStereo && subband >= header.intensityBound())
            return make<Intensity>(slot, subband);
        return make<Stereo>(slot, subband);
    }
};

using Layer1Bands = LayerBands<Layer1Band, Layer1StereoBand, Layer1IntensityBand>;
using Layer2Bands = LayerBands<Layer2Band, Layer2StereoBand, Layer2IntensityBand>;

constexpr int kSubbands = BandDecoderSet::kSubbands;
constexpr int kSlotsPerGranule = BandDecoderSet::kSlotsPerGranule;
constexpr int kGranules = BandDecoderSet::kGranules;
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

}  // namespace

struct BandDecoderSet::Storage {
    alignas(kSlotAlignment) unsigned char slots[kSubbands][kSlotBytes];
};

BandDecoderSet::BandDecoderSet() : storage_(std::make_unique<Storage>()) {}

BandDecoderSet::~BandDecoderSet() { clear(); }

void BandDecoderSet::build(const FrameHeader& header) {
    if (header.layer() == 1) makeBands<Layer1Bands>(header);
    else makeBands<Layer2Bands>(header);
}

// Decoding builds only Layer I bands: the Layer II ones, which the tests compare the
// fast path with, then stay out of the program.
template <class Bands>
void BandDecoderSet::makeBands(const FrameHeader& header) {
    clear();
    int count = std::clamp(header.subbandCount(), 0, kSubbands);
    for (int subband = 0; subband < count; ++subband)
        bands_[subband] = Bands::make(storage_->slots[subband], subband, header);
    count_ = count;
}

bool BandDecoderSet::readSideInfo(MpegStream& stream, FrameHeader& header,
                                  FrameChecksum* checksum) {
    if (header.layer() == 2) {
        clear();
        reader_ = BandCodeReader(stream);
        layer2_.readSelection(reader_, header, checksum, runs_);
        if (checksum && !header.checksumOk()) return false;
        layer2_.readScalefactors(reader_, runs_);
        return true;
    }
    makeBands<Layer1Bands>(header);
    for (int subband = 0; subband < count_; ++subband)
        bands_[subband]->readBitAllocation(stream, header, checksum);
    if (checksum && !header.checksumOk()) return false;
    runs_.clear();
    for (int subband = 0; subband < count_; ++subband) {
        bands_[subband]->readScaleIndices(stream, header);
        bands_[subband]->addCodeRuns(runs_);
    }
    reader_ = BandCodeReader(stream);
    return true;
}

void BandDecoderSet::decodeFrame(float* out0, float* out1) {
    const uint32_t first = reader_.position();
    for (int i = 0; i < runs_.count; ++i) {
        const BandCodeRun& run = runs_.runs[i];
        decodeRun(run, RunTarget(run, out0, out1), reader_, first + run.position, runs_.granuleBits);
    }
}

void BandDecoderSet::clear() {
    for (int subband = 0; subband < count_; ++subband) {
        bands_[subband]->~BandDecoder();
        bands_[subband] = nullptr;
    }
    count_ = 0;
}
