// SPDX-License-Identifier: MIT
#include "decoder/frame_header.h"

#include <algorithm>
#include <string>

#include "decoder/decoder_messages.h"
#include "decoder/frame_tables.h"
#include "platform/message_box.h"

namespace {

constexpr uint32_t kFirstHeaderMask = 0xFFF80CC0;  // sync, version, frequency, mode
// Far beyond any real file (some 30 hours); keeps a damaged stream from growing it without end.
constexpr size_t kMaxPaddingEntries = size_t(1) << 22;

const char* const kLayerNames[] = {nullptr, "I", "II", "III"};
const char* const kModeNames[] = {"Stereo", "Joint stereo", "Dual channel", "Single channel"};
const char* const kFrequencyNames[2][3] = {{"22.05 kHz", "24 kHz", "16 kHz"},
                                           {"44.1 kHz", "48 kHz", "32 kHz"}};

unsigned framesOfSize(uint64_t bytes, int frameSize) {
    if (frameSize <= 0) return 0;
    return unsigned(std::min<uint64_t>(bytes / unsigned(frameSize), INT32_MAX));
}

int samplesPerFrame(int version, int layer) {
    if (layer == 1) return 384;
    if (layer == 3 && version == 0) return 576;
    return 1152;
}

}  // namespace

FrameHeader::FrameHeader(const FrameHeader& other) { *this = other; }

FrameHeader& FrameHeader::operator=(const FrameHeader& other) {
    if (this == &other) return *this;
    layer_ = other.layer_;
    protectionBit_ = other.protectionBit_;
    bitrateIndex_ = other.bitrateIndex_;
    padding_ = other.padding_;
    modeExtension_ = other.modeExtension_;
    version_ = other.version_;
    mode_ = other.mode_;
    sampleFrequency_ = other.sampleFrequency_;
    subbandCount_ = other.subbandCount_;
    intensityBound_ = other.intensityBound_;
    copyright_ = other.copyright_;
    original_ = other.original_;
    initialSyncDone_ = other.initialSyncDone_;
    checksum_ = other.checksum_;
    paddingTable_.clear();
    storedChecksum_ = other.storedChecksum_;
    frameBytes_ = other.frameBytes_;
    mainDataSlots_ = other.mainDataSlots_;
    return *this;
}

bool FrameHeader::readHeader(MpegStream& stream, FrameChecksum*& checksum) {
    checksum = nullptr;
    uint32_t word = 0;
    if (!initialSyncDone_) {
        if (!stream.readHeaderWord(word, false)) return false;
        version_ = (word >> 19) & 1;
        sampleFrequency_ = (word >> 10) & 3;
        if (sampleFrequency_ == 3) {
            platform::showMessageBox(nullptr, decoder_messages::kUnknownFrequency,
                                     decoder_messages::kUnknownFrequencyCaption,
                                     platform::kBoxIconError);
            return false;
        }
        stream.setSyncPattern(word & kFirstHeaderMask);
        initialSyncDone_ = true;
    } else if (!stream.readHeaderWord(word, true)) {
        return false;
    }
    decodeFields(word);
    computeSizes();
    if (!stream.readBody(frameBytes_)) return false;
    if (protectionBit_ == 0) {
        storedChecksum_ = uint16_t(stream.getBits(16));
        if (!checksum_) checksum_ = std::make_shared<FrameChecksum>();
        checksum_->take();
        checksum_->addBits(word & 0xFFFF, 16);
        checksum = checksum_.get();
    }
    if (sampleFrequency_ == 0) recordPadding(stream);
    return true;
}

void FrameHeader::decodeFields(uint32_t word) {
    layer_ = (4 - int((word >> 17) & 3)) % 4;
    protectionBit_ = (word >> 16) & 1;
    bitrateIndex_ = (word >> 12) & 15;
    padding_ = (word >> 9) & 1;
    mode_ = (word >> 6) & 3;
    modeExtension_ = (word >> 4) & 3;
    copyright_ = (word >> 3) & 1;
    original_ = (word >> 2) & 1;

    intensityBound_ = mode_ == kJointStereo ? modeExtension_ * 4 + 4 : 0;
    subbandCount_ = layer_ == 1 ? 32 : kAllocationTables[allocationTable()].sblimit;
    intensityBound_ = std::min(intensityBound_, subbandCount_);
}

unsigned FrameHeader::perChannelIndex() const {
    if (mode_ == kSingleChannel) return unsigned(bitrateIndex_);
    return bitrateIndex_ == 4 ? 1u : unsigned(bitrateIndex_ - 4);
}

// LSF Layer II has a table of its own; Layer III frames of either version take the
// MPEG-1 choice (their sub-band count is not used).
AllocationTableIndex FrameHeader::allocationTable() const {
    if (version_ == 0 && layer_ == 2) return kTableLsf;
    unsigned perChannel = perChannelIndex();
    if (perChannel == 1 || perChannel == 2) return sampleFrequency_ == 2 ? kTable2d : kTable2c;
    if (sampleFrequency_ == 1 || (perChannel >= 3 && perChannel <= 5)) return kTable2a;
    return kTable2b;
}

void FrameHeader::computeSizes() {
    mainDataSlots_ = 0;
    int rate = int(bitrate());
    if (rate == 0) {
        frameBytes_ = -4;  // free format, forbidden or layer 0: the body read fails
        return;
    }
    int hz = int(frequency());
    if (layer_ == 1) {
        frameBytes_ = (12 * rate / hz + padding_) * 4 - 4;
        return;
    }
    int size = 144 * rate / hz;
    if (layer_ == 3 && version_ == 0) size >>= 1;  // an LSF Layer III frame holds 576 samples
    size += padding_;
    if (layer_ == 3) {
        bool single = mode_ == kSingleChannel;
        int sideInfo = version_ == 1 ? (single ? 17 : 32) : (single ? 9 : 17);
        mainDataSlots_ = size - sideInfo - (protectionBit_ == 0 ? 2 : 0) - 4;
    }
    frameBytes_ = size - 4;
}

void FrameHeader::recordPadding(const MpegStream& stream) {
    int frame = stream.currentFrame();
    if (paddingTable_.empty()) {
        paddingTable_.reserve(std::min<size_t>(frameCount(stream) + 16, kMaxPaddingEntries));
    }
    if (frame < 0 || size_t(frame) != paddingTable_.size() ||
        paddingTable_.size() >= kMaxPaddingEntries)
        return;
    int before = frame > 0 ? paddingTable_[frame - 1] : 0;
    paddingTable_.push_back(before + padding_);
}

bool FrameHeader::seek(MpegStream& stream, int frame) {
    if (frame < 0) frame = 0;
    if (sampleFrequency_ != 0) return stream.seekToFrame(frame, frameBytes_);

    int64_t unpadded = frameBytes_ - padding_ + 4;
    int last = stream.lastFrame();
    int lastRecorded = int(paddingTable_.size()) - 1;
    if (frame <= last && frame <= lastRecorded) {
        int64_t offset = (frame > 0 ? paddingTable_[frame - 1] : 0) + frame * unpadded;
        if (offset < 0 || !stream.setPosition(uint64_t(offset))) return false;
        stream.setCurrentFrame(frame - 1);
        FrameChecksum* unused = nullptr;
        return readHeader(stream, unused);
    }
    // Read forward from the last frame whose place is known.
    int from = std::min(last, lastRecorded);
    int64_t offset = (from >= 0 ? paddingTable_[from] : 0) + (from + 1) * unpadded;
    return readForwardTo(stream, frame, from, offset);
}

bool FrameHeader::readForwardTo(MpegStream& stream, int frame, int from, int64_t offset) {
    if (offset < 0 || !stream.setPosition(uint64_t(offset))) return false;
    stream.setCurrentFrame(from);
    FrameChecksum* unused = nullptr;
    while (stream.currentFrame() < frame) {
        if (!readHeader(stream, unused)) return false;
    }
    return true;
}

// Frame indices are signed 32-bit (seek targets, position reports): a count past
// them (only a tiny first frame in a huge file gives one) is held at the largest.
unsigned FrameHeader::frameCount(const MpegStream& stream) const {
    return framesOfSize(stream.audioBytes(), frameBytes_ - padding_ + 4);
}

unsigned FrameHeader::positionRange(const MpegStream& stream) const {
    return framesOfSize(stream.audioBytes(), frameBytes_ - padding_ + 5);
}

float FrameHeader::msPerFrame() const {
    if (layer_ == 0) return 0.0f;
    // MPEG-1's durations serve LSF Layer III too: 576 samples at half the rate.
    int version = layer_ == 3 ? 1 : version_;
    return float(::samplesPerFrame(version, layer_) * 1000.0 /
                 kSamplingFrequencyHz[version][sampleFrequency_]);
}

int FrameHeader::samplesPerFrame() const { return ::samplesPerFrame(version_, layer_); }

double FrameHeader::lengthMs(const MpegStream& stream) const {
    return double(frameCount(stream)) * msPerFrame();
}

unsigned FrameHeader::frequency() const {
    return sampleFrequency_ < 3 ? kSamplingFrequencyHz[version_][sampleFrequency_] : 0;
}

unsigned FrameHeader::bitrate() const {
    if (layer_ == 0) return 0;
    return kBitrateKbps[version_][layer_ - 1][bitrateIndex_] * 1000u;
}

bool FrameHeader::checksumOk() { return !checksum_ || storedChecksum_ == checksum_->take(); }

const char* FrameHeader::versionName() const { return version_ ? "MPEG-1" : "MPEG-2 LSF"; }
const char* FrameHeader::layerName() const { return kLayerNames[layer_]; }
const char* FrameHeader::modeName() const { return kModeNames[mode_]; }
const char* FrameHeader::frequencyName() const {
    return sampleFrequency_ < 3 ? kFrequencyNames[version_][sampleFrequency_] : nullptr;
}

const char* FrameHeader::bitrateName() const {
    if (layer_ == 0) return nullptr;
    if (bitrateIndex_ == 0) return "free format";
    if (bitrateIndex_ == 15) return "forbidden";
    static const auto names = [] {
        std::vector<std::string> all;
        for (const auto& version : kBitrateKbps)
            for (const auto& layer : version)
                for (uint16_t kbps : layer) all.push_back(std::to_string(kbps) + " kbit/s");
        return all;
    }();
    return names[(version_ * 3 + layer_ - 1) * 16 + bitrateIndex_].c_str();
}
