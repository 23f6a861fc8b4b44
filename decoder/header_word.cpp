// SPDX-License-Identifier: MIT
#include "decoder/header_word.h"

#include <algorithm>

#include "decoder/frame_tables.h"

int HeaderWord::frameSize() const {
    const int layer = this->layer(), version = this->version(), frequency = sampleFrequency();
    if (layer == 0 || frequency == 3) return 0;
    const int rate = kBitrateKbps[version][layer - 1][bitrateIndex()] * 1000;
    if (rate == 0) return 0;  // free format or forbidden
    const int hz = int(kSamplingFrequencyHz[version][frequency]);
    if (layer == 1) return (12 * rate / hz + padding()) * 4;
    int size = 144 * rate / hz;
    if (layer == 3 && version == 0) size >>= 1;  // an LSF Layer III frame holds 576 samples
    return size + padding();
}

int HeaderWord::subbandCount() const {
    return layer() == 1 ? 32 : kAllocationTables[allocationTable()].sblimit;
}

int HeaderWord::intensityBound() const {
    return mode() == kJointStereo ? std::min(modeExtension() * 4 + 4, subbandCount()) : 0;
}

unsigned HeaderWord::perChannelIndex() const {
    const int index = bitrateIndex();
    if (mode() == kSingleChannel) return unsigned(index);
    return index == 4 ? 1u : unsigned(index - 4);
}

// LSF Layer II has a table of its own.
AllocationTableIndex HeaderWord::allocationTable() const {
    if (version() == 0 && layer() == 2) return kTableLsf;
    const unsigned perChannel = perChannelIndex();
    const int frequency = sampleFrequency();
    if (perChannel == 1 || perChannel == 2) return frequency == 2 ? kTable2d : kTable2c;
    if (frequency == 1 || (perChannel >= 3 && perChannel <= 5)) return kTable2a;
    return kTable2b;
}

int HeaderWord::sideInfoBytes() const {
    const bool single = mode() == kSingleChannel;
    return version() == 1 ? (single ? 17 : 32) : (single ? 9 : 17);
}
