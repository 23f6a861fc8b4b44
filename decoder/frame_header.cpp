// SPDX-License-Identifier: MIT
#include "decoder/frame_header.h"

#include <algorithm>

#include "decoder/frame_sync.h"
#include "decoder/frame_tables.h"

namespace {

// The padding table grows no further, so a damaged stream cannot grow it without end,
// and a tag counting more is not believed.
constexpr size_t kMaxFrames = FrameIndex::kMaxFrames;

const char* const kLayerNames[] = {nullptr, "I", "II", "III"};
const char* const kModeNames[] = {"Stereo", "Joint stereo", "Dual channel", "Single channel"};
const char* const kFrequencyNames[] = {"22.05 kHz",  "24 kHz", "16 kHz", "44.1 kHz", "48 kHz",
                                       "32 kHz",     "11.025 kHz", "12 kHz", "8 kHz"};

unsigned framesOfSize(uint64_t bytes, int frameSize) {
    if (frameSize <= 0) return 0;
    return unsigned(std::min<uint64_t>(bytes / unsigned(frameSize), INT32_MAX));
}

int samplesPerFrame(int version, int layer) {
    if (layer == 1) return 384;
    if (layer == 3 && version == 0) return 576;
    return 1152;
}

int samplesPerFrame(const HeaderWord& word) { return samplesPerFrame(word.version(), word.layer()); }

double msPerFrame(const HeaderWord& word) {
    const unsigned hz = word.sampleFrequency() < 3 ? kSamplingFrequencyHz[word.frequencyIndex()] : 0;
    return hz ? samplesPerFrame(word) * 1000.0 / hz : 0;
}

}  // namespace

FrameHeader::FrameHeader(const FrameHeader& other) { *this = other; }

FrameHeader& FrameHeader::operator=(const FrameHeader& other) {
    if (this == &other) return *this;
    word_ = other.word_;
    freeSlots_ = other.freeSlots_;
    version_ = other.version_;
    mpeg25_ = other.mpeg25_;
    sampleFrequency_ = other.sampleFrequency_;
    initialSyncDone_ = other.initialSyncDone_;
    checksum_ = other.checksum_;
    paddingTable_.clear();
    storedChecksum_ = other.storedChecksum_;
    frameBytes_ = other.frameBytes_;
    mainDataSlots_ = other.mainDataSlots_;
    tag_ = other.tag_;
    carriesTag_ = other.carriesTag_;
    firstAudioWord_ = other.firstAudioWord_;
    index_ = other.index_;
    part_ = other.part_;
    commentTrim_ = other.commentTrim_;
    return *this;
}

FrameHeader FrameHeader::ofWord(uint32_t word, int freeSlots) {
    FrameHeader header;
    header.takeStreamFormat(HeaderWord(word));
    header.decodeFields(word, freeSlots);
    return header;
}

bool FrameHeader::readHeader(MpegStream& stream, FrameChecksum*& checksum) {
    checksum = nullptr;
    return initialSyncDone_ ? readNextFrame(stream, checksum) : readFirstFrame(stream, checksum);
}

// A candidate whose frame cannot be read is passed over like one that does not hold up.
bool FrameHeader::readFirstFrame(MpegStream& stream, FrameChecksum*& checksum) {
    uint32_t word = 0;
    for (;;) {
        if (!readFirstHeaderWord(stream, word)) return false;
        takeStreamFormat(HeaderWord(word));
        stream.setSyncPattern(HeaderWord(word).formatKey());
        if (readFrame(stream, word, checksum)) break;
        if (!stream.skipHeader()) return false;
    }
    initialSyncDone_ = true;
    readTag(stream, word);
    return true;
}

// The header where the frame before ended is taken as it is; one found further on,
// after bytes that are no frame, must hold up, and after a megabyte of such bytes the
// stream ends as at the end of the file.
bool FrameHeader::readNextFrame(MpegStream& stream, FrameChecksum*& checksum) {
    if (index_ && !followPart(stream, stream.currentFrame() + 1)) return false;
    const uint64_t expected = stream.filePosition();
    uint32_t word = 0;
    while (stream.readHeaderWord(word, true, expected + FrameSync::kMaxJunkBytes)) {
        const uint64_t offset = stream.headerOffset();
        if (offset == expected || confirmedFrame(stream, word)) {
            if (offset != expected)
                stream.reportFault(DecodeFault::kSkippedBytes, expected, offset - expected);
            return readFrame(stream, word, checksum);
        }
        if (!stream.skipHeader()) return false;
    }
    return false;
}

// A header where none was expected holds up; in free format with the size its own
// successors show, which the frames from there on then keep (a stream that was cut
// and joined may change it).
bool FrameHeader::confirmedFrame(MpegStream& stream, uint32_t word) {
    const uint64_t offset = stream.headerOffset();
    if (!HeaderWord(word).freeFormat()) return FrameSync::confirmed(stream, offset, word);
    const int slots = FrameSync::freeFormatSlots(stream, offset, word);
    if (slots == 0) return false;
    stream.setFreeFormatSlots(slots);
    return true;
}

// The first header is one of a frame that holds up; when nothing else is found, a
// reserved frequency seen on the way is left in sampleFrequency() for the caller to
// tell of (the player opens on a worker, which shows no box).
bool FrameHeader::readFirstHeaderWord(MpegStream& stream, uint32_t& word) {
    bool unknownFrequency = false;
    if (findFrame(stream, false, word, unknownFrequency)) return true;
    if (unknownFrequency) sampleFrequency_ = kReservedFrequency;
    return false;
}

bool FrameHeader::findFrame(MpegStream& stream, bool strict, uint32_t& word,
                            bool& unknownFrequency) {
    while (stream.readHeaderWord(word, strict)) {
        const HeaderWord header(word);
        bool layerAndRate = header.layer() != 0 && header.bitrateIndex() != 15;
        bool knownFrequency = header.sampleFrequency() != kReservedFrequency;
        if (layerAndRate && !knownFrequency) unknownFrequency = true;
        if (knownFrequency && confirmedFrame(stream, word)) return true;
        if (!stream.skipHeader()) return false;
    }
    return false;
}

void FrameHeader::measureStream(MpegStream& stream, const std::atomic<bool>* abandon) {
    if (!initialSyncDone_) return;
    if (carriesTag_) {
        uint8_t b[4] = {};
        if (stream.peek(stream.firstFrameOffset(), b, 4) == 4 && stream.matchesHeader(b, true))
            firstAudioWord_ = HeaderWord::of(b).word();
    }
    index_ = FrameIndex::build(stream, abandon);
}

// The frame about to be read starts another part: the stream takes up that part's
// format where the walk found its first frame (past the tag frame before it).
bool FrameHeader::followPart(MpegStream& stream, int frame) {
    const std::vector<FrameIndex::Part>& parts = index_->parts();
    const size_t part = index_->partOf(frame);
    if (parts.empty() || part == part_) return true;
    part_ = part;
    const HeaderWord word(parts[part].word);
    takeStreamFormat(word);
    stream.setSyncPattern(word.formatKey());
    return frame < index_->frames() && stream.setPosition(index_->offsetOf(frame));
}

void FrameHeader::takeStreamFormat(const HeaderWord& word) {
    version_ = word.version();
    mpeg25_ = word.mpeg25();
    sampleFrequency_ = word.sampleFrequency();
}

bool FrameHeader::readFrame(MpegStream& stream, uint32_t word, FrameChecksum*& checksum) {
    carriesTag_ = false;
    if (HeaderWord(word).freeFormat())
        stream.setFreeFormatSlots(FrameSync::expectedFreeFormatSlots(
            stream, stream.headerOffset(), word, stream.freeFormatSlots()));
    decodeFields(word, stream.freeFormatSlots());
    if (!stream.readBody(frameBytes_)) {
        if (frameBytes_ > 0 && initialSyncDone_) {
            const uint64_t offset = stream.headerOffset();
            stream.reportFault(DecodeFault::kTruncatedFrame, offset,
                               std::min(stream.fileSize() - offset, uint64_t(frameBytes_) + 4));
        }
        return false;
    }
    // Layer III frames' checksums are not otherwise compared: only those who listen ask.
    if (protectionBit() == 0 && stream.hasFaultListener() &&
        !FrameSync::checksumMatches(stream, stream.headerOffset(), word, freeSlots_))
        stream.reportFault(DecodeFault::kChecksumMismatch, stream.headerOffset());
    if (protectionBit() == 0) {
        storedChecksum_ = uint16_t(stream.getBits(16));
        if (!checksum_) checksum_ = std::make_shared<FrameChecksum>();
        checksum_->take();
        checksum_->addBits(word & 0xFFFF, 16);
        checksum = checksum_.get();
    }
    if (sampleFrequency_ == 0) recordPadding(stream);
    return true;
}

// An encoder's tag in the first frame: that frame is no audio, and the stream's frames
// count from the next one.
void FrameHeader::readTag(MpegStream& stream, uint32_t word) {
    if (layer() != 3) return;
    uint8_t frame[4 + MpegStream::kBufferBytes];
    for (int i = 0; i < 4; ++i) frame[i] = uint8_t(word >> (24 - 8 * i));
    uint32_t size = 4 + stream.copyBody(frame + 4, MpegStream::kBufferBytes);
    std::optional<VbrTag> tag = VbrTag::read(frame, size);
    if (!tag) return;
    tag_ = std::make_shared<const VbrTag>(std::move(*tag));
    carriesTag_ = true;
    stream.startAfterFrame();
    paddingTable_.clear();
}

void FrameHeader::decodeFields(uint32_t word, int freeSlots) {
    word_ = HeaderWord(word);
    freeSlots_ = freeSlots;
    mainDataSlots_ = 0;
    const int size = word_.frameSize(freeSlots);
    frameBytes_ = size - 4;  // -4 without a bit rate: the body read fails
    if (layer() == 3 && size > 0) mainDataSlots_ = size - word_.bytesBeforeMainData();
}

void FrameHeader::recordPadding(const MpegStream& stream) {
    int frame = stream.currentFrame();
    if (paddingTable_.empty()) {
        paddingTable_.reserve(std::min<size_t>(frameCount(stream) + 16, kMaxFrames));
    }
    if (frame < 0 || size_t(frame) != paddingTable_.size() ||
        paddingTable_.size() >= kMaxFrames)
        return;
    int before = frame > 0 ? paddingTable_[frame - 1] : 0;
    paddingTable_.push_back(before + padding());
}

// Every form reads the frame asked for into the buffer, so that no frame read before
// the seek is decoded after it.
bool FrameHeader::seek(MpegStream& stream, int frame, FrameChecksum*& checksum) {
    checksum = nullptr;
    if (frame < 0) frame = 0;
    if (index_ && (frame < index_->frames() || !index_->endsBeforeFile()))
        return seekByIndex(stream, frame, checksum);
    if (seeksByTag()) return seekByTag(stream, frame, checksum);
    if (sampleFrequency_ != 0)
        return stream.seekToFrame(frame, frameBytes_) && readHeader(stream, checksum);

    int64_t unpadded = frameBytes_ - padding() + 4;
    int last = stream.lastFrame();
    int lastRecorded = int(paddingTable_.size()) - 1;
    if (frame <= last && frame <= lastRecorded) {
        int64_t offset = (frame > 0 ? paddingTable_[frame - 1] : 0) + frame * unpadded;
        if (offset < 0 || !stream.setPosition(uint64_t(offset))) return false;
        stream.setCurrentFrame(frame - 1);
        return readHeader(stream, checksum);
    }
    // Read forward from the last frame whose place is known.
    int from = std::min(last, lastRecorded);
    int64_t offset = (from >= 0 ? paddingTable_[from] : 0) + (from + 1) * unpadded;
    return readForwardTo(stream, frame, from, offset, checksum);
}

bool FrameHeader::readForwardTo(MpegStream& stream, int frame, int from, int64_t offset,
                                FrameChecksum*& checksum) {
    if (offset < 0 || !stream.setPosition(uint64_t(offset))) return false;
    stream.setCurrentFrame(from);
    while (stream.currentFrame() < frame) {
        if (!readHeader(stream, checksum)) return false;
    }
    return true;
}

bool FrameHeader::seekByIndex(MpegStream& stream, int frame, FrameChecksum*& checksum) {
    if (frame >= index_->frames() || !stream.setPosition(index_->offsetOf(frame))) return false;
    stream.setCurrentFrame(frame - 1);
    return readHeader(stream, checksum);
}

// A variable bit rate tag's table (or counts) tells where a frame is; a constant bit
// rate stream ("Info") is better served by the exact seek of equal-sized frames.
bool FrameHeader::seeksByTag() const {
    return tag_ && tag_->kind() != VbrTag::Kind::kInfo && tag_->audioOffsetOf(0);
}

// From the offset the tag gives, the first header whose successor follows it starts a
// frame; the frames from there on count from the one asked for.
bool FrameHeader::seekByTag(MpegStream& stream, int frame, FrameChecksum*& checksum) {
    std::optional<uint32_t> offset = tag_->audioOffsetOf(uint32_t(frame));
    if (!offset || !stream.setPosition(*offset)) return false;
    stream.setCurrentFrame(frame - 1);
    uint32_t word = 0;
    bool unknownFrequency = false;
    return findFrame(stream, true, word, unknownFrequency) && readFrame(stream, word, checksum);
}

// A count beyond any real file is no count: it would overflow the position bar.
unsigned FrameHeader::tagFrames() const {
    if (!tag_ || !tag_->frames() || *tag_->frames() > kMaxFrames) return 0;
    return *tag_->frames();
}

// LAME's fields, else an iTunes comment (first part only), else VBRI's delay.
std::optional<EncoderTrim> FrameHeader::trimOf(size_t part) const {
    if (part > 0) return index_->parts()[part].trim;
    if (tag_ && tag_->hasLame()) return tag_->trim();
    if (commentTrim_) return commentTrim_;
    return tag_ ? tag_->trim() : std::nullopt;
}

// The decoder's own delay is part of the encoder's padding: LAME counts it in.
std::optional<SourceSamples> FrameHeader::sourceSamples() const {
    std::optional<EncoderTrim> trim = trimOf(part_);
    if (!trim) return std::nullopt;
    return SourceSamples{uint64_t(trim->delay) + VbrTag::kDecoderDelay,
                         std::max(trim->padding - VbrTag::kDecoderDelay, 0)};
}

int FrameHeader::partFirstFrame(size_t part) const {
    return part < partCount() && index_ ? index_->parts()[part].firstFrame : 0;
}

// From the walk alone, which the decode thread does not change while others ask.
FrameHeader FrameHeader::partHeader(size_t part) const {
    if (!index_ || part >= index_->parts().size()) return audioHeader();
    return ofWord(index_->parts()[part].word);
}

// A part's frames less, with gapless play, its encoder's delay and padding.
uint64_t FrameHeader::partSamples(size_t part, bool gapless) const {
    const int end = part + 1 < partCount() ? partFirstFrame(part + 1) : index_->frames();
    const FrameIndex::Part& walked = index_->parts()[part];
    const int64_t all = int64_t(end - walked.firstFrame - walked.silentFrames) *
                        ::samplesPerFrame(HeaderWord(walked.word));
    std::optional<EncoderTrim> trim = gapless ? trimOf(part) : std::nullopt;
    return uint64_t(std::max<int64_t>(trim ? all - trim->delay - trim->padding : all, 0));
}

uint64_t FrameHeader::samplesBeforePart(size_t part, bool gapless) const {
    uint64_t samples = 0;
    for (size_t p = 0; p < part && index_; ++p) samples += partSamples(p, gapless);
    return samples;
}

uint64_t FrameHeader::sampleInPart(int frame) const {
    const size_t part = index_ ? index_->partOf(frame) : 0;
    return uint64_t(std::max(frame - partFirstFrame(part), 0)) * uint64_t(samplesPerFrame());
}

double FrameHeader::msAtFrame(int frame) const {
    if (!index_ || index_->parts().empty()) return frame * double(msPerFrame());
    const std::vector<FrameIndex::Part>& parts = index_->parts();
    const size_t part = index_->partOf(frame);
    double ms = 0;
    for (size_t p = 0; p < part; ++p)
        ms += (parts[p + 1].firstFrame - parts[p].firstFrame) * ::msPerFrame(HeaderWord(parts[p].word));
    return ms + (frame - parts[part].firstFrame) * ::msPerFrame(HeaderWord(parts[part].word));
}

// Frame indices are signed 32-bit (seek targets, position reports): a count past
// them (only a tiny first frame in a huge file gives one) is held at the largest.
// The walk, once done, has counted every frame, even when it found none.
unsigned FrameHeader::exactFrames() const {
    if (index_) return unsigned(index_->frames());
    return tagFrames();
}

FrameHeader FrameHeader::audioHeader() const {
    if (!carriesTag_ || firstAudioWord_ == 0) return *this;
    FrameHeader audio = ofWord(firstAudioWord_, freeSlots_);
    audio.initialSyncDone_ = true;
    audio.tag_ = tag_;
    audio.index_ = index_;
    return audio;
}

// The tag's byte count (its own frame included) over its frames' duration, where the
// tag speaks for the whole file; else the frames walked over theirs.
unsigned FrameHeader::averageBitrate() const {
    double seconds = 0;
    uint64_t bytes = 0;
    if (tagFrames() && tag_->bytes() && partCount() == 1 && frequency() != 0) {
        bytes = *tag_->bytes();
        seconds = double(tagFrames()) * samplesPerFrame() / frequency();
    } else if (index_ && index_->frames() > 0) {
        bytes = index_->frameBytes();
        seconds = msAtFrame(index_->frames()) / 1000;
    }
    return seconds > 0 ? unsigned(double(bytes) * 8 / seconds + 0.5) : 0;
}

unsigned FrameHeader::frameCount(const MpegStream& stream) const {
    if (index_ || tagFrames()) return exactFrames();
    return framesOfSize(stream.audioBytes(), frameBytes_ - padding() + 4);
}

unsigned FrameHeader::positionRange(const MpegStream& stream) const {
    if (index_ || tagFrames()) return exactFrames();
    return framesOfSize(stream.audioBytes(), frameBytes_ - padding() + 5);
}

float FrameHeader::msPerFrame() const {
    if (layer() == 0 || frequency() == 0) return 0.0f;
    return float(samplesPerFrame() * 1000.0 / frequency());
}

int FrameHeader::samplesPerFrame() const { return ::samplesPerFrame(version_, layer()); }

// Walked, the parts' own lengths at their own rates, less what gapless play trims.
double FrameHeader::lengthMs(const MpegStream& stream) const {
    if (index_) {
        double ms = 0;
        for (size_t p = 0; p < index_->parts().size(); ++p) {
            const HeaderWord word(index_->parts()[p].word);
            ms += double(partSamples(p, true)) * ::msPerFrame(word) / ::samplesPerFrame(word);
        }
        return ms;
    }
    unsigned frames = tagFrames();
    std::optional<EncoderTrim> trim = trimOf(0);
    if (frames == 0 || !trim) return double(frameCount(stream)) * msPerFrame();
    int64_t samples = int64_t(frames) * samplesPerFrame() - trim->delay - trim->padding;
    return double(std::max<int64_t>(samples, 0)) * 1000.0 / frequency();
}

unsigned FrameHeader::frequency() const {
    return sampleFrequency_ < 3 ? kSamplingFrequencyHz[frequencyIndex()] : 0;
}

unsigned FrameHeader::bitrate() const {
    if (layer() == 0) return 0;
    if (word_.freeFormat()) {
        // Unpadded, at most 2884 bytes at 48 kHz: their bits times the rate fit in 32 bits.
        const unsigned bytes = unsigned(freeSlots_) * unsigned(word_.slotBytes());
        return bytes * 8 * frequency() / unsigned(samplesPerFrame());
    }
    return kBitrateKbps[version_][layer() - 1][bitrateIndex()] * 1000u;
}

bool FrameHeader::checksumOk() { return !checksum_ || storedChecksum_ == checksum_->take(); }

const char* FrameHeader::versionName() const {
    return version_ ? "MPEG-1" : mpeg25_ ? "MPEG-2.5" : "MPEG-2 LSF";
}
const char* FrameHeader::layerName() const { return kLayerNames[layer()]; }
const char* FrameHeader::modeName() const { return kModeNames[mode()]; }
const char* FrameHeader::frequencyName() const {
    return sampleFrequency_ < 3 ? kFrequencyNames[frequencyIndex()] : nullptr;
}
