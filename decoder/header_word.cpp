// SPDX-License-Identifier: MIT
#include "decoder/header_word.h"

#include <algorithm>

#include "decoder/frame_tables.h"

int HeaderWord::frameSize(int freeSlots) const {
    const int layer = this->layer(), version = this->version();
    if (layer == 0 || sampleFrequency() == 3 || (mpeg25() && (version == 1 || layer != 3))) return 0;
    if (freeFormat()) return freeSlots > 0 ? (freeSlots + padding()) * slotBytes() : 0;
    const int rate = kBitrateKbps[version][layer - 1][bitrateIndex()] * 1000;
    if (rate == 0) return 0;  // forbidden
    const int hz = int(kSamplingFrequencyHz[frequencyIndex()]);
    if (layer == 1) return (12 * rate / hz + padding()) * 4;
    int size = 144 * rate / hz;
    if (layer == 3 && version == 0) size >>= 1;  // an LSF Layer III frame holds 576 samples
    return size + padding();
}

int HeaderWord::subbandCount(int freeSlots) const {
    return layer() == 1 ? 32 : kAllocationTables[allocationTable(freeSlots)].sblimit;
}

int HeaderWord::intensityBound(int freeSlots) const {
    return mode() == kJointStereo ? std::min(modeExtension() * 4 + 4, subbandCount(freeSlots)) : 0;
}

unsigned HeaderWord::perChannelIndex() const {
    const int index = bitrateIndex();
    if (mode() == kSingleChannel) return unsigned(index);
    return index == 4 ? 1u : unsigned(index - 4);
}

// LSF Layer II has a table of its own. The rate per channel is low (32 or 48 kbit/s) or
// middling (56 to 80) by its index, or in free format by the rate a frame's size gives
// (1152 samples in 144 bytes a kbit/s at 1 kHz).
AllocationTableIndex HeaderWord::allocationTable(int freeSlots) const {
    if (version() == 0 && layer() == 2) return kTableLsf;
    const int frequency = sampleFrequency();
    bool low = false, middling = false;
    if (freeFormat()) {
        const int channels = mode() == kSingleChannel ? 1 : 2;
        // At most 2884 slots at 48 kHz: well within 32 bits.
        const unsigned kbps = unsigned(freeSlots) * kSamplingFrequencyHz[frequencyIndex()] / 144000 / unsigned(channels);
        low = kbps <= 48;
        middling = kbps <= 80;
    } else {
        const unsigned perChannel = perChannelIndex();
        low = perChannel == 1 || perChannel == 2;
        middling = perChannel >= 3 && perChannel <= 5;
    }
    if (low) return frequency == 2 ? kTable2d : kTable2c;
    if (frequency == 1 || middling) return kTable2a;
    return kTable2b;
}

int HeaderWord::sideInfoBytes() const {
    const bool single = mode() == kSingleChannel;
    return version() == 1 ? (single ? 17 : 32) : (single ? 9 : 17);
}
