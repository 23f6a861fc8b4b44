// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "decoder/frame_checksum.h"
#include "decoder/layer12_tables.h"
#include "decoder/mpeg_stream.h"

// The decoded header of the current frame, its size and checksum, what seeking needs
// to know of past frames, and the names the properties box shows.
class FrameHeader {
public:
    enum Mode { kStereo = 0, kJointStereo = 1, kDualChannel = 2, kSingleChannel = 3 };

    FrameHeader() = default;
    // A copy keeps the decoded fields and shares the checksum, but never seeks.
    FrameHeader(const FrameHeader& other);
    FrameHeader& operator=(const FrameHeader& other);

    // Reads the next header and the frame's body. checksum receives the frame's
    // checksum object when the frame is protected, else null.
    bool readHeader(MpegStream& stream, FrameChecksum*& checksum);
    // Positions the stream so that the next decoded frame is the one asked for.
    bool seek(MpegStream& stream, int frame);

    unsigned frameCount(const MpegStream& stream) const;
    unsigned positionRange(const MpegStream& stream) const;
    float msPerFrame() const;
    // Output samples per channel of the current frame: 384, 1152, or 576 (LSF Layer III).
    int samplesPerFrame() const;
    double lengthMs(const MpegStream& stream) const;
    unsigned frequency() const;
    unsigned bitrate() const;  // bit/s; 0 for free format, forbidden and layer 0
    bool checksumOk();

    int layer() const { return layer_; }
    int protectionBit() const { return protectionBit_; }
    int bitrateIndex() const { return bitrateIndex_; }
    int padding() const { return padding_; }
    int modeExtension() const { return modeExtension_; }
    int version() const { return version_; }
    int mode() const { return mode_; }
    int sampleFrequency() const { return sampleFrequency_; }
    int subbandCount() const { return subbandCount_; }
    int intensityBound() const { return intensityBound_; }
    bool copyright() const { return copyright_; }
    bool original() const { return original_; }
    int frameBytes() const { return frameBytes_; }
    int mainDataSlots() const { return mainDataSlots_; }
    // The Layer II allocation table of the frame's version, bit rate and frequency.
    AllocationTableIndex allocationTable() const;

    const char* versionName() const;
    const char* layerName() const;
    const char* modeName() const;
    const char* frequencyName() const;
    const char* bitrateName() const;

private:
    void decodeFields(uint32_t word);
    void computeSizes();
    void recordPadding(const MpegStream& stream);
    bool readForwardTo(MpegStream& stream, int frame, int from, int64_t offset);
    // The allocation rule's bit rate index per channel (unsigned, may be out of range
    // for stereo indices below 4).
    unsigned perChannelIndex() const;

    int layer_ = 0;
    int protectionBit_ = 0;
    int bitrateIndex_ = 0;
    int padding_ = 0;
    int modeExtension_ = 0;
    int version_ = 0;
    int mode_ = 0;
    int sampleFrequency_ = 0;
    int subbandCount_ = 0;
    int intensityBound_ = 0;
    bool copyright_ = false;
    bool original_ = false;
    bool initialSyncDone_ = false;
    std::shared_ptr<FrameChecksum> checksum_;
    // Entry i: padded frames among frames 0..i (44.1 and 22.05 kHz streams only).
    std::vector<int> paddingTable_;
    uint16_t storedChecksum_ = 0;
    int frameBytes_ = 0;
    int mainDataSlots_ = 0;
};
