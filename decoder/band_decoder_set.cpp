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
inline void decodeLayer1(const BandCodeRun& run, BandCodeReader& reader) {
    float sample = layer1Sample(reader.getBits(run.bits), run.factor, run.offset);
    run.out[0] = sample * run.scalefactors[0];
    if (run.otherOut) run.otherOut[0] = sample * run.otherScalefactors[0];
}

// A Layer II run's values of a granule's three time slots, scaled by the scale factor
// of its part.
inline void putLayer2(const BandCodeRun& run, int part, float s0, float s1, float s2) {
    const float scalefactor = run.scalefactors[part];
    run.out[0] = s0 * scalefactor;
    run.out[kSubbands] = s1 * scalefactor;
    run.out[2 * kSubbands] = s2 * scalefactor;
    if (!run.otherOut) return;
    const float otherScalefactor = run.otherScalefactors[part];
    run.otherOut[0] = s0 * otherScalefactor;
    run.otherOut[kSubbands] = s1 * otherScalefactor;
    run.otherOut[2 * kSubbands] = s2 * otherScalefactor;
}

inline void decodeLayer2(const BandCodeRun& run, BandCodeReader& reader, int part) {
    const unsigned bits = run.bits;
    switch (run.kind) {
    case BandCodeRun::kGrouped: {
        const float* values = groupValues(run.groups, run.groupCount, reader.getBits(bits));
        putLayer2(run, part, values[0], values[1], values[2]);
        break;
    }
    case BandCodeRun::kPacked: {
        const uint32_t codes = reader.getBits(3 * bits);
        const uint32_t mask = (1u << bits) - 1;
        auto sample = [&run](uint32_t code) { return float(int32_t(code) + run.codeOffset) * run.step; };
        putLayer2(run, part, sample(codes >> 2 * bits), sample(codes >> bits & mask), sample(codes & mask));
        break;
    }
    default: {
        const float s0 = layer2Sample(reader.getBits(bits), run.factor, run.C, run.offset);
        const float s1 = layer2Sample(reader.getBits(bits), run.factor, run.C, run.offset);
        const float s2 = layer2Sample(reader.getBits(bits), run.factor, run.C, run.offset);
        putLayer2(run, part, s0, s1, s2);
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
    clear();
    int count = std::clamp(header.subbandCount(), 0, kSubbands);
    for (int subband = 0; subband < count; ++subband) {
        void* slot = storage_->slots[subband];
        bands_[subband] = header.layer() == 1 ? Layer1Bands::make(slot, subband, header)
                                              : Layer2Bands::make(slot, subband, header);
    }
    count_ = count;
}

bool BandDecoderSet::readSideInfo(MpegStream& stream, FrameHeader& header,
                                  FrameChecksum* checksum) {
    layer_ = header.layer();
    if (layer_ == 2) {
        clear();
        reader_ = BandCodeReader(stream);
        layer2_.readSelection(reader_, header, checksum);
        if (checksum && !header.checksumOk()) return false;
        layer2_.readScalefactors(reader_);
        return true;
    }
    build(header);
    for (int subband = 0; subband < count_; ++subband)
        bands_[subband]->readBitAllocation(stream, header, checksum);
    if (checksum && !header.checksumOk()) return false;
    for (int subband = 0; subband < count_; ++subband)
        bands_[subband]->readScaleIndices(stream, header);
    reader_ = BandCodeReader(stream);
    return true;
}

void BandDecoderSet::planGranules(float* out0, float* out1) {
    runs_.count = 0;
    if (layer_ == 2) layer2_.addCodeRuns(runs_, out0, out1);
    for (int subband = 0; subband < count_; ++subband) bands_[subband]->addCodeRuns(runs_, out0, out1);
}

void BandDecoderSet::decodeGranule(int granule) {
    BandCodeReader reader = reader_;  // a local, so that it lives in registers
    if (layer_ == 2) {
        const int part = granule / kGranulesPerPart;
        for (int i = 0; i < runs_.count; ++i) decodeLayer2(runs_.runs[i], reader, part);
    } else {
        for (int i = 0; i < runs_.count; ++i) decodeLayer1(runs_.runs[i], reader);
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
