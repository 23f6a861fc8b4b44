// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "decoder/frame_checksum.h"
#include "decoder/frame_index.h"
#include "decoder/header_word.h"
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
    using Mode = HeaderWord::Mode;
    static constexpr Mode kStereo = HeaderWord::kStereo;
    static constexpr Mode kJointStereo = HeaderWord::kJointStereo;
    static constexpr Mode kDualChannel = HeaderWord::kDualChannel;
    static constexpr Mode kSingleChannel = HeaderWord::kSingleChannel;
    // The sample-frequency index no stream may use: after a failed readHeader, that one
    // was all the search found.
    static constexpr int kReservedFrequency = 3;

    FrameHeader() = default;
    // A copy keeps the decoded fields and shares the checksum, but never seeks.
    FrameHeader(const FrameHeader& other);
    FrameHeader& operator=(const FrameHeader& other);

    // The fields of one header word, its version and frequency included; freeSlots as
    // HeaderWord::frameSize's.
    static FrameHeader ofWord(uint32_t word, int freeSlots = 0);

    // Reads the next header and the frame's body. checksum receives the frame's
    // checksum object when the frame is protected, else null.
    bool readHeader(MpegStream& stream, FrameChecksum*& checksum);
    // Learns what the first frame cannot tell: the first audio frame after a tag, and
    // every frame's place and the file's parts (see FrameIndex), for the exact count,
    // length and seeks. Once, after the first readHeader, before play; it reads the
    // whole file's headers (tens of milliseconds for ten minutes), so not on a window's
    // thread. Raising abandon stops the walk early, leaving the estimates.
    void measureStream(MpegStream& stream, const std::atomic<bool>* abandon = nullptr);
    // Positions the stream so that the frame asked for is in its buffer, the next
    // frame decoded. checksum receives that frame's checksum object, as readHeader's.
    bool seek(MpegStream& stream, int frame, FrameChecksum*& checksum);
    bool seek(MpegStream& stream, int frame) {
        FrameChecksum* unused = nullptr;
        return seek(stream, frame, unused);
    }

    // The frame read last is the encoder's tag of the first frame, not audio.
    bool carriesTag() const { return carriesTag_; }
    const VbrTag* tag() const { return tag_.get(); }
    // The encoder's delay and padding of the first part from elsewhere than its tag
    // (an iTunes comment), counted as LAME counts its fields: the decoder's own delay
    // comes on top of the encoder's, and is part of the padding. LAME's fields win.
    void setCommentTrim(const EncoderTrim& trim) { commentTrim_ = trim; }
    // With the encoder's delay known for the current part: what the source signal is
    // of the part's output.
    std::optional<SourceSamples> sourceSamples() const;

    // The part of a file joined from several (see FrameIndex) the current frame is in.
    size_t part() const { return part_; }
    // The current part goes on with the stream before it (no tag frame between them,
    // only a change of format): its frames may reach back into that one's main data.
    bool partContinuesStream() const { return part_ > 0 && !index_->parts()[part_].afterTag; }
    // The header of a part's first frame, for its format.
    FrameHeader partHeader(size_t part) const;
    // Output samples per channel of the whole file's decode before the part starts.
    uint64_t samplesBeforePart(size_t part, bool gapless) const;
    // The parts walked (1 before the walk).
    size_t partCount() const {
        return index_ && !index_->parts().empty() ? index_->parts().size() : 1;
    }
    // Where a part starts: its first frame, and that frame's place from the stream's
    // first frame.
    int partFirstFrame(size_t part) const;
    uint64_t partOffset(size_t part) const {
        return index_ && index_->frames() ? index_->offsetOf(partFirstFrame(part)) : 0;
    }
    // The part that holds frame, and its first frame.
    size_t partAt(int frame) const { return index_ ? index_->partOf(frame) : 0; }
    int firstFrameOfPartAt(int frame) const {
        return partFirstFrame(partAt(frame));
    }
    // The position of the frame's first output sample within its part.
    uint64_t sampleInPart(int frame) const;
    // Milliseconds of output before the frame, over the parts' own frame lengths.
    double msAtFrame(int frame) const;

    // The header of the first audio frame, which a tag frame's header may not match
    // (its mode, its rate); this header itself when it is one or when none was found.
    FrameHeader audioHeader() const;
    // Bit/s over the whole file, from the tag's byte count or the frames walked; 0 when
    // neither is known.
    unsigned averageBitrate() const;
    // The frames walked differ in bit rate.
    bool variableBitrate() const { return index_ && index_->ratesDiffer(); }
    bool framesIndexed() const { return index_ != nullptr; }
    // The walk found the frame's place: not a place estimated beyond the walk's end.
    bool framePlaced(int frame) const { return index_ && frame < index_->frames(); }

    // The frames walked, else the tag's count, else an estimate from the present
    // frame's size.
    unsigned frameCount(const MpegStream& stream) const;
    unsigned positionRange(const MpegStream& stream) const;
    float msPerFrame() const;
    // Output samples per channel of the current frame: 384, 1152, or 576 (LSF Layer III).
    int samplesPerFrame() const;
    double lengthMs(const MpegStream& stream) const;
    unsigned frequency() const;
    // bit/s, in free format as the frames' size gives it; 0 for forbidden and layer 0.
    unsigned bitrate() const;
    bool checksumOk();

    // The stream's version and frequency, from the first frame of the file or of the
    // current part; the rest from the current frame's word (which matches them).
    int version() const { return version_; }
    int sampleFrequency() const { return sampleFrequency_; }
    int frequencyIndex() const { return sampleFrequency_ + (version_ ? 3 : mpeg25_ ? 6 : 0); }
    int layer() const { return word_.layer(); }
    int protectionBit() const { return word_.protectionBit(); }
    int bitrateIndex() const { return word_.bitrateIndex(); }
    int padding() const { return word_.padding(); }
    int modeExtension() const { return word_.modeExtension(); }
    int mode() const { return word_.mode(); }
    int subbandCount() const { return word_.subbandCount(freeSlots_); }
    int intensityBound() const { return word_.intensityBound(freeSlots_); }
    bool copyright() const { return word_.copyright(); }
    bool original() const { return word_.original(); }
    int frameBytes() const { return frameBytes_; }
    int mainDataSlots() const { return mainDataSlots_; }
    int sideInfoBytes() const { return word_.sideInfoBytes(); }
    AllocationTableIndex allocationTable() const { return word_.allocationTable(freeSlots_); }

    const char* versionName() const;
    const char* layerName() const;
    const char* modeName() const;
    const char* frequencyName() const;

private:
    bool readFirstFrame(MpegStream& stream, FrameChecksum*& checksum);
    bool readNextFrame(MpegStream& stream, FrameChecksum*& checksum);
    bool findFrame(MpegStream& stream, bool strict, uint32_t& word, bool& unknownFrequency);
    bool readFirstHeaderWord(MpegStream& stream, uint32_t& word);
    bool followPart(MpegStream& stream, int frame);
    // The version and frequency of the stream (or of the part) that starts with word.
    void takeStreamFormat(const HeaderWord& word);
    std::optional<EncoderTrim> trimOf(size_t part) const;
    uint64_t partSamples(size_t part, bool gapless) const;
    bool seekByIndex(MpegStream& stream, int frame, FrameChecksum*& checksum);
    bool readFrame(MpegStream& stream, uint32_t word, FrameChecksum*& checksum);
    void readTag(MpegStream& stream, uint32_t word);
    bool seeksByTag() const;
    bool seekByTag(MpegStream& stream, int frame, FrameChecksum*& checksum);
    unsigned tagFrames() const;
    unsigned exactFrames() const;
    void decodeFields(uint32_t word, int freeSlots = 0);
    bool confirmedFrame(MpegStream& stream, uint32_t word);
    void recordPadding(const MpegStream& stream);
    bool readForwardTo(MpegStream& stream, int frame, int from, int64_t offset,
                       FrameChecksum*& checksum);

    HeaderWord word_{0};  // the current frame's
    int freeSlots_ = 0;   // its size in free format, as the stream learnt it
    int version_ = 0;
    bool mpeg25_ = false;
    int sampleFrequency_ = 0;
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
    // The first audio frame's header word after a tag frame; 0 when not looked for.
    uint32_t firstAudioWord_ = 0;
    // Every frame's place, when walked; shared with copies.
    std::shared_ptr<const FrameIndex> index_;
    size_t part_ = 0;
    std::optional<EncoderTrim> commentTrim_;
};
