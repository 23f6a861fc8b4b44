// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "decoder/layer12_tables.h"

// What one 32-bit frame header word says on its own: its fields, and the sizes and
// tables they give. The word is the 4 header bytes in file order, the first on top.
class HeaderWord {
public:
    enum Mode { kStereo = 0, kJointStereo = 1, kDualChannel = 2, kSingleChannel = 3 };

    explicit HeaderWord(uint32_t word) : word_(word) {}
    // The 4 header bytes as one word.
    static HeaderWord of(const uint8_t* b) {
        return HeaderWord(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
    }

    uint32_t word() const { return word_; }
    // What every frame of one stream shares: sync, version and frequency; and of one
    // format, also whether it is single channel (in the mode's bits).
    uint32_t streamKey() const { return word_ & 0xFFF80C00; }
    uint32_t formatKey() const { return streamKey() | (mode() == kSingleChannel ? 0xC0 : 0); }
    int version() const { return field(19, 1); }  // 0 LSF (MPEG 2.5 too), 1 MPEG-1
    // MPEG 2.5, the extension to half the LSF frequencies: a sync of 11 bits, version 00.
    bool mpeg25() const { return field(20, 1) == 0; }
    int layer() const { return (4 - field(17, 3)) % 4; }  // 0: reserved
    int protectionBit() const { return field(16, 1); }
    int bitrateIndex() const { return field(12, 15); }
    int sampleFrequency() const { return field(10, 3); }
    int padding() const { return field(9, 1); }
    int mode() const { return field(6, 3); }
    int modeExtension() const { return field(4, 3); }
    bool copyright() const { return field(3, 1); }
    bool original() const { return field(2, 1); }
    // The tables' index of the sampling frequency: 0..2 MPEG-2, 3..5 MPEG-1, 6..8 MPEG 2.5.
    int frequencyIndex() const { return sampleFrequency() + (version() ? 3 : mpeg25() ? 6 : 0); }

    // Free format: the bit rate is the stream's own, and the frames' size is learnt from
    // where the next one starts.
    bool freeFormat() const { return bitrateIndex() == 0; }
    // The unit of a frame's size and padding: a Layer I slot is 4 bytes, the others' 1.
    int slotBytes() const { return layer() == 1 ? 4 : 1; }
    // The frame's size in bytes, header included; 0 when the word gives none (forbidden
    // bit rate, reserved version, layer or frequency, MPEG 2.5 but in Layer III, the
    // only layer it has, and free format unless freeSlots, the stream's slots in a
    // frame without padding, is known).
    int frameSize(int freeSlots = 0) const;
    // Layer I/II: the sub-bands that carry bits, and the first one in intensity stereo.
    // freeSlots as frameSize's: a free-format frame's rate is the one its size gives.
    int subbandCount(int freeSlots = 0) const;
    int intensityBound(int freeSlots = 0) const;
    // The Layer II allocation table of the version, bit rate and frequency; Layer III
    // frames of either version take the MPEG-1 choice.
    AllocationTableIndex allocationTable(int freeSlots = 0) const;
    // Layer III: bytes of side information after the header (and checksum), and all
    // the bytes before the main data.
    int sideInfoBytes() const;
    int bytesBeforeMainData() const { return 4 + (protectionBit() == 0 ? 2 : 0) + sideInfoBytes(); }

private:
    int field(int shift, uint32_t mask) const { return int((word_ >> shift) & mask); }
    // The allocation rule's bit rate index per channel (may be out of range for
    // stereo indices below 4).
    unsigned perChannelIndex() const;

    uint32_t word_;
};
