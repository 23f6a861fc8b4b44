// SPDX-License-Identifier: MIT
#include "decoder/band_decoder_set.h"

#include <algorithm>
#include <new>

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
constexpr int kGranulesPerPart = 4;  // Layer II granules served by each scale factor

// A Layer I run's value for its one time slot.
inline void decodeLayer1(const BandCodeRun& run, BandCodeReader& reader, MpegStream& stream) {
    float sample = layer1Sample(reader.getBits(stream, run.bits), run.factor, run.offset);
    run.out[0] = sample * run.scalefactors[0];
    if (run.otherOut) run.otherOut[0] = sample * run.otherScalefactors[0];
}

// A Layer II run's values for the three time slots of a granule, scaled by the scale
// factor of its part.
inline void decodeLayer2(const BandCodeRun& run, BandCodeReader& reader, MpegStream& stream, int part) {
    float samples[kSlotsPerGranule];
    if (run.kind == BandCodeRun::kGrouped) {
        const float* values =
            groupValues(run.groups, run.groupCount, reader.getBits(stream, run.bits));
        for (int k = 0; k < kSlotsPerGranule; ++k) samples[k] = values[k];
    } else {
        for (float& sample : samples)
            sample = layer2Sample(reader.getBits(stream, run.bits), run.factor, run.C, run.offset);
    }
    const float scalefactor = run.scalefactors[part];
    for (int k = 0; k < kSlotsPerGranule; ++k) run.out[kSubbands * k] = samples[k] * scalefactor;
    if (!run.otherOut) return;
    const float otherScalefactor = run.otherScalefactors[part];
    for (int k = 0; k < kSlotsPerGranule; ++k) run.otherOut[kSubbands * k] = samples[k] * otherScalefactor;
}

}  // namespace

struct BandDecoderSet::Storage {
    alignas(kSlotAlignment) unsigned char slots[kSubbands][kSlotBytes];
};

BandDecoderSet::BandDecoderSet() : storage_(std::make_unique<Storage>()) {}

BandDecoderSet::~BandDecoderSet() { clear(); }

void BandDecoderSet::build(const FrameHeader& header) {
    clear();
    int count = std::clamp(header.subbandCount(), 0, kSubbands);
    for (int subband = 0; subband < count; ++subband) {
        void* slot = storage_->slots[subband];
        bands_[subband] = header.layer() == 1 ? Layer1Bands::make(slot, subband, header)
                                              : Layer2Bands::make(slot, subband, header);
    }
    count_ = count;
}

void BandDecoderSet::planGranules(float* out0, float* out1) {
    runs_.count = 0;
    for (int subband = 0; subband < count_; ++subband) bands_[subband]->addCodeRuns(runs_, out0, out1);
    reader_ = BandCodeReader();
}

void BandDecoderSet::decodeGranule(MpegStream& stream, int granule) {
    BandCodeReader reader = reader_;  // a local, so that it lives in registers
    const int part = granule / kGranulesPerPart;
    for (int i = 0; i < runs_.count; ++i) {
        const BandCodeRun& run = runs_.runs[i];
        if (run.kind == BandCodeRun::kLayer1) decodeLayer1(run, reader, stream);
        else decodeLayer2(run, reader, stream, part);
    }
    reader_ = reader;
}

void BandDecoderSet::clear() {
    for (int subband = 0; subband < count_; ++subband) {
        bands_[subband]->~BandDecoder();
        bands_[subband] = nullptr;
    }
    count_ = 0;
}
