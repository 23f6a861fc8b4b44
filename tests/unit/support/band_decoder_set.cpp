// SPDX-License-Identifier: MIT
#include "support/band_decoder_set.h"

#include <algorithm>
#include <new>

#include "support/layer1_band.h"
#include "support/layer1_intensity_band.h"
#include "support/layer1_stereo_band.h"
#include "support/layer2_band.h"
#include "support/layer2_intensity_band.h"
#include "support/layer2_stereo_band.h"

namespace {

// Builds the reference band decoders for a frame, one for each sub-band, in slots large enough for
// any of the six classes. The layer picks a family of classes, and the channel mode and sub-band
// pick the class within it. The objects are constructed in place, so they are never deleted: clear
// runs their destructors, and it has to do so before a slot is used again or the storage goes
// away.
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
        // Constructs in the slot without allocating, so the object must be ended by a destructor
        // call, not by delete.
        return new (slot) Band(subband);
    }
    static BandDecoder* make(void* slot, int subband, const FrameHeader& header) {
        if (header.mode() == FrameHeader::kSingleChannel) return make<Single>(slot, subband);
        // With an intensity bound of 8 in joint stereo, sub-bands 0 to 7 get the two-channel class
        // and those from 8 up the intensity class.
        if (header.mode() == FrameHeader::kJointStereo && subband >= header.intensityBound())
            return make<Intensity>(slot, subband);
        return make<Stereo>(slot, subband);
    }
};

using Layer1Bands = LayerBands<Layer1Band, Layer1StereoBand, Layer1IntensityBand>;
using Layer2Bands = LayerBands<Layer2Band, Layer2StereoBand, Layer2IntensityBand>;

}  // namespace

struct BandDecoderSet::Storage {
    alignas(kSlotAlignment) unsigned char slots[kSubbands][kSlotBytes];
};

BandDecoderSet::BandDecoderSet() : storage_(std::make_unique<Storage>()) {}

// Freeing the storage releases only raw bytes; the objects in them have to be destroyed first.
BandDecoderSet::~BandDecoderSet() { clear(); }

void BandDecoderSet::build(const FrameHeader& header) {
    if (header.layer() == 1) makeBands<Layer1Bands>(header);
    else makeBands<Layer2Bands>(header);
}

template <class Bands>
void BandDecoderSet::makeBands(const FrameHeader& header) {
    // The slots may still hold the last frame's objects, which must end before new ones are built
    // over them.
    clear();
    // Keeps the loop within the slots whatever count the header gives.
    int count = std::clamp(header.subbandCount(), 0, kSubbands);
    for (int subband = 0; subband < count; ++subband)
        bands_[subband] = Bands::make(storage_->slots[subband], subband, header);
    count_ = count;
}

void BandDecoderSet::clear() {
    for (int subband = 0; subband < count_; ++subband) {
        // The destructor is virtual, so the call through the base ends the actual band class.
        bands_[subband]->~BandDecoder();
        bands_[subband] = nullptr;
    }
    count_ = 0;
}
