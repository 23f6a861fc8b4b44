// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "decoder/frame_checksum.h"
#include "decoder/layer12_tables.h"
#include "decoder/mpeg_stream.h"
#include "decoder/vbr_tag.h"

// Where the source signal lies in the decoded samples of each channel: from position
// first (counted from the first output sample of the first audio frame) to the end of
// the stream less the last `after` samples.
struct SourceSamples {
    uint64_t first;
    int after;
};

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

    // The size of a frame in bytes, header included, from its header word alone; 0
    // when it has none (free format, forbidden bit rate, reserved layer or frequency).
    static int frameSizeOf(uint32_t word);

    // The frame read last is the encoder's tag of the first frame, not audio.
    bool carriesTag() const { return carriesTag_; }
    const VbrTag* tag() const { return tag_.get(); }
    // With the encoder's delay in the tag: what the source signal is of the output.
    std::optional<SourceSamples> sourceSamples() const;

    // The tag's frame count, else an estimate from the present frame's size.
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
    bool findFrame(MpegStream& stream, bool strict, uint32_t& word, bool& unknownFrequency);
    bool readFirstHeaderWord(MpegStream& stream, uint32_t& word);
    bool followedByFrame(MpegStream& stream, uint32_t word) const;
    bool readFrame(MpegStream& stream, uint32_t word, FrameChecksum*& checksum);
    void readTag(MpegStream& stream, uint32_t word);
    bool seeksByTag() const;
    bool seekByTag(MpegStream& stream, int frame);
    unsigned tagFrames() const;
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
    // The first frame's tag, shared with copies.
    std::shared_ptr<const VbrTag> tag_;
    bool carriesTag_ = false;
};
