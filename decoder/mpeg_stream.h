// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>

#include "decoder/decode_faults.h"
#include "decoder/peek_source.h"
#include "platform/input_file.h"

// The open MPEG audio file: header search, the body of one frame at a time, the bit
// reader over that body, and the frame counters.
class MpegStream : public PeekSource {
public:
    // The largest body: 640 kbit/s free-format Layer III at 32 kHz (2880 bytes and a
    // padding byte, less the header), the most any encoder writes.
    static constexpr uint32_t kBufferWords = 720;
    static constexpr uint32_t kBufferBytes = kBufferWords * 4;

    // Opens the file; on failure shows "Error opening file: NAME" and holds no file.
    explicit MpegStream(const char* fileName);
    // Reads from the given file (tests, the fuzz target); null means no file.
    explicit MpegStream(std::unique_ptr<platform::InputFile> file = nullptr);
    // A copy shares the file (borrowed) and copies the rest.
    MpegStream(const MpegStream& other);
    MpegStream& operator=(const MpegStream& other);
    ~MpegStream() override = default;

    bool isOpen() const { return file_ != nullptr; }
    bool borrowed() const { return borrowed_; }
    // False for a pipe, which reads on only.
    bool seekable() const { return file_ && file_->seekable(); }

    // Finds the next header (not strict: a sync of 11 bits and a version that is not
    // reserved; strict: matching the first header's sync, version, frequency and
    // single-channel-ness, and a possible frame: a layer, a bit rate index other than
    // 15, and 0 exactly when the stream is in free format). word holds the 4 bytes,
    // first in the top byte. No header starting past lastOffset is found.
    bool readHeaderWord(uint32_t& word, bool strict, uint64_t lastOffset = UINT64_MAX);
    // The 4 bytes, in file order, are a header the search would take.
    bool matchesHeader(const uint8_t* bytes, bool strict) const;
    // The header found last is not taken: the search goes on from its second byte.
    bool skipHeader();
    // The frame just read holds no audio: frames count from the next one.
    void startAfterFrame();
    // Reads up to count bytes at a file offset without moving; the number read.
    uint32_t peek(uint64_t fileOffset, uint8_t* bytes, uint32_t count) override;
    void setSyncPattern(uint32_t maskedHeaderWord);
    // A free-format stream's slots in a frame without padding, as its first frames
    // showed them; 0 for a stream with bit rates.
    int freeFormatSlots() const { return freeFormatSlots_; }
    void setFreeFormatSlots(int slots) { freeFormatSlots_ = slots; }
    bool readBody(int byteCount);

    // The next n bits (0..16) of the body, first bit on top; zeros past the body.
    uint32_t getBits(unsigned n) {
        if (n == 0) return 0;
        uint32_t end = bitIndex_ + n;
        uint32_t mask = (1u << n) - 1;
        uint32_t current = bodyWord(wordIndex_);
        if (end <= 32) {
            uint32_t value = (current >> (32 - end)) & mask;
            if (end == 32) {
                bitIndex_ = 0;
                ++wordIndex_;
            } else {
                bitIndex_ = end;
            }
            return value;
        }
        uint32_t next = bodyWord(wordIndex_ + 1);
        ++wordIndex_;
        bitIndex_ = end - 32;
        return ((current << bitIndex_) | (next >> (32 - bitIndex_))) & mask;
    }

    // The next 32 bits at once, for readers that keep their own cache of bits.
    uint32_t getWord() {
        uint32_t current = bodyWord(wordIndex_);
        if (bitIndex_ != 0) current = (current << bitIndex_) | (bodyWord(wordIndex_ + 1) >> (32 - bitIndex_));
        ++wordIndex_;
        return current;
    }

    uint64_t fileSize() const override;
    // Where the next read starts.
    uint64_t filePosition() const { return file_ ? file_->position() : 0; }
    // Bytes from the first frame's header to the end of the file.
    uint64_t audioBytes() const;

    // Positions are counted from the first frame's header (anything before it, such as
    // a tag, is not part of the stream).
    bool seekToFrame(int frame, int bodyBytes);
    bool setPosition(uint64_t offset);
    void setCurrentFrame(int frame) { currentFrame_ = frame; }

    // Who hears of the damage met in this stream (an integrity check); null: nobody.
    void setFaultListener(FaultListener* listener) { faults_ = listener; }
    bool hasFaultListener() const { return faults_ != nullptr; }
    void reportFault(DecodeFault::Kind kind, uint64_t offset, uint64_t bytes = 0) {
        if (faults_) faults_->fault({kind, offset, currentFrame_, bytes});
    }

    int currentFrame() const { return currentFrame_; }
    int lastFrame() const { return lastFrame_; }
    bool singleChannel() const { return singleChannel_; }
    // The body's bytes in file order; the number copied (at most capacity).
    uint32_t copyBody(uint8_t* bytes, uint32_t capacity) const;
    // File offset of the header found last, and of the first frame's header.
    uint64_t headerOffset() const { return headerOffset_; }
    uint64_t firstFrameOffset() const { return firstFrameOffset_; }
    // The body's words, first bit on top of word 0, for readers that keep their own
    // position: bodyWordCount() words of the body (a short last one filled with zeros)
    // and at least two zero words after them.
    const uint32_t* bodyWords() const { return buffer_; }
    uint32_t bodyWordCount() const { return bodyWords_; }
    // Bits of the body taken so far.
    uint32_t bitPosition() const { return wordIndex_ * 32 + bitIndex_; }

private:
    uint32_t bodyWord(uint32_t index) const { return index < bodyWords_ ? buffer_[index] : 0; }
    void skipTag();

    std::shared_ptr<platform::InputFile> file_;
    // Two words more than a body fills, always zero, for readers of 64-bit windows.
    uint32_t buffer_[kBufferWords + 2] = {};
    uint32_t bodyBytes_ = 0;
    uint32_t bodyWords_ = 0;  // words holding body bytes; later ones read as zeros
    uint32_t wordIndex_ = 0;
    uint32_t bitIndex_ = 0;
    uint32_t syncPattern_ = 0;
    bool singleChannel_ = false;
    int freeFormatSlots_ = 0;
    int currentFrame_ = -1;
    int lastFrame_ = -1;
    bool borrowed_ = false;
    uint64_t headerOffset_ = 0;
    uint64_t firstFrameOffset_ = 0;
    bool firstFrameFound_ = false;
    // What the last header found changed, for skipHeader.
    int lastFrameBefore_ = -1;
    bool foundFirstFrame_ = false;
    FaultListener* faults_ = nullptr;
};
