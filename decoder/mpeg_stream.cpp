// SPDX-License-Identifier: MIT
#include "decoder/mpeg_stream.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "decoder/decoder_messages.h"
#include "decoder/header_word.h"
#include "platform/message_box.h"

namespace {

// Walks an MPEG audio file frame by frame: a byte-wise search finds a 4-byte header, and the bytes
// behind it are loaded as words with the first bit on top. A successful search leaves the file
// just past the header, which is where readBody starts reading. A strict search compares against
// the pattern from setSyncPattern, so that has to be set first. The frame counters and the first
// frame's offset change with each header found, and skipHeader takes the last change back.
constexpr uint32_t kTagHeaderBytes = 10;

uint32_t byteSwap(uint32_t word) {
    return (word >> 24) | ((word >> 8) & 0xFF00) | ((word << 8) & 0xFF0000) | (word << 24);
}

// Size of an ID3v2 tag at the start of the file, 0 when there is none.
uint32_t tagBytes(const uint8_t* header) {
    if (std::memcmp(header, "ID3", 3) != 0 || header[3] == 0xFF || header[4] == 0xFF) return 0;
    uint32_t size = 0;
    // Each size byte carries 7 bits, so 00 00 02 01 gives 2 * 128 + 1 = 257. The size leaves out
    // the 10-byte header, making 267 bytes to skip, or 277 with a footer.
    for (int i = 6; i < 10; ++i) {
        if (header[i] & 0x80) return 0;  // not syncsafe: not a tag
        size = (size << 7) | header[i];
    }
    bool hasFooter = (header[5] & 0x10) != 0;
    return kTagHeaderBytes + size + (hasFooter ? kTagHeaderBytes : 0);
}

}  // namespace

MpegStream::MpegStream(const char* fileName) : file_(platform::openInputFile(fileName)) {
    if (!file_) {
        std::string text = std::string(decoder_messages::kOpenFailed) + fileName;
        platform::showMessageBox(nullptr, text.c_str(), decoder_messages::kOpenFailedCaption,
                                 platform::kBoxOk);
        return;
    }
    skipTag();
}

MpegStream::MpegStream(std::unique_ptr<platform::InputFile> file) : file_(std::move(file)) {
    if (file_) skipTag();
}

MpegStream::MpegStream(const MpegStream& other) : PeekSource() { *this = other; }

MpegStream& MpegStream::operator=(const MpegStream& other) {
    if (this == &other) return *this;
    // Both objects now move one shared read position, so a read or seek through either shifts the
    // other.
    file_ = other.file_;
    std::memcpy(buffer_, other.buffer_, sizeof buffer_);
    bodyBytes_ = other.bodyBytes_;
    bodyWords_ = other.bodyWords_;
    wordIndex_ = other.wordIndex_;
    bitIndex_ = other.bitIndex_;
    syncPattern_ = other.syncPattern_;
    singleChannel_ = other.singleChannel_;
    freeFormatSlots_ = other.freeFormatSlots_;
    currentFrame_ = other.currentFrame_;
    lastFrame_ = other.lastFrame_;
    headerOffset_ = other.headerOffset_;
    firstFrameOffset_ = other.firstFrameOffset_;
    firstFrameFound_ = other.firstFrameFound_;
    borrowed_ = true;
    return *this;
}

// Tags often hold pictures full of false sync words: the search starts behind them.
void MpegStream::skipTag() {
    uint8_t header[kTagHeaderBytes];
    long got = file_->read(header, kTagHeaderBytes);
    uint32_t skip = got == long(kTagHeaderBytes) ? tagBytes(header) : 0;
    // Also rewinds to offset 0 when there is no tag, since the probe has consumed the first bytes.
    file_->seekTo(skip);
}

bool MpegStream::matchesHeader(const uint8_t* b, bool strict) const {
    if (b[0] != 0xFF) return false;
    // 11 bits of sync (MPEG 2.5 has no twelfth), and no reserved version.
    if (!strict) return (b[1] & 0xE0) == 0xE0 && (b[1] & 0x18) != 0x08;
    bool single = (b[3] & 0xC0) == 0xC0;
    int bitrateIndex = b[2] >> 4;
    // A header without a layer or a bit rate is no frame: the search goes past it.
    bool possible = (b[1] & 0x06) != 0 && bitrateIndex != 15 &&
                    (bitrateIndex == 0) == (freeFormatSlots_ > 0);
    // The pattern is byte-swapped, so header byte 1 sits in bits 8-15 and byte 2 in bits 16-23.
    // The caller must have masked it to the bits compared here, or nothing matches.
    return possible && (b[1] & 0xF8) == ((syncPattern_ >> 8) & 0xFF) &&
           (b[2] & 0x0C) == ((syncPattern_ >> 16) & 0xFF) && single == singleChannel_;
}

bool MpegStream::readHeaderWord(uint32_t& word, bool strict, uint64_t lastOffset) {
    if (!file_) return false;
    uint8_t b[4];
    for (;;) {
        if (file_->position() > lastOffset || file_->read(b, 4) != 4) return false;
        if (matchesHeader(b, strict)) break;
        // Four bytes forward and three back moves the search on by one byte, so a header at any
        // alignment is found.
        if (!file_->seekBy(-3)) return false;
    }
    word = HeaderWord::of(b).word();
    headerOffset_ = file_->position() - 4;
    foundFirstFrame_ = !firstFrameFound_;
    if (foundFirstFrame_) {
        firstFrameFound_ = true;
        firstFrameOffset_ = headerOffset_;
    }
    ++currentFrame_;
    lastFrameBefore_ = lastFrame_;
    // Only ever raised here, so after a seek backwards it still holds the highest frame reached.
    if (lastFrame_ < currentFrame_) lastFrame_ = currentFrame_;
    return true;
}

bool MpegStream::skipHeader() {
    if (!file_) return false;
    --currentFrame_;
    lastFrame_ = lastFrameBefore_;
    // Forgetting a rejected first header lets the next one found set firstFrameOffset_.
    if (foundFirstFrame_) firstFrameFound_ = foundFirstFrame_ = false;
    return file_->seekTo(headerOffset_ + 1);
}

void MpegStream::startAfterFrame() {
    if (file_) firstFrameOffset_ = file_->position();
    // The next header found becomes frame 0 again.
    currentFrame_ = lastFrame_ = -1;
}

uint32_t MpegStream::peek(uint64_t fileOffset, uint8_t* bytes, uint32_t count) {
    if (!file_) return 0;
    // The search and readBody rely on the read position, so it is put back afterwards.
    uint64_t back = file_->position();
    long got = file_->seekTo(fileOffset) ? file_->read(bytes, count) : 0;
    file_->seekTo(back);
    return got > 0 ? uint32_t(got) : 0;
}

void MpegStream::setSyncPattern(uint32_t maskedHeaderWord) {
    // The fourth byte is dropped because only its channel mode matters, kept as singleChannel_.
    syncPattern_ = byteSwap(maskedHeaderWord & 0xFFFFFF00);
    singleChannel_ = (maskedHeaderWord & 0xC0) == 0xC0;
}

bool MpegStream::readBody(int byteCount) {
    if (!file_ || byteCount < 0 || uint32_t(byteCount) > kBufferBytes) return false;
    auto* bytes = reinterpret_cast<uint8_t*>(buffer_);
    long got = file_->read(bytes, uint32_t(byteCount));
    uint32_t count = got > 0 ? uint32_t(got) : 0;
    // Bits past the body read as zeros, also in a short last word.
    bodyWords_ = (count + 3) / 4;
    std::memset(bytes + count, 0, bodyWords_ * 4 - count);
    buffer_[bodyWords_] = buffer_[bodyWords_ + 1] = 0;
    for (uint32_t i = 0; i < bodyWords_; ++i) buffer_[i] = byteSwap(buffer_[i]);
    wordIndex_ = 0;
    bitIndex_ = 0;
    bodyBytes_ = uint32_t(byteCount);
    // A short read returns false, yet what arrived stays readable, followed by zeros.
    return got == byteCount;
}

uint32_t MpegStream::copyBody(uint8_t* bytes, uint32_t capacity) const {
    uint32_t count = std::min(bodyBytes_, capacity);
    // Byte 5 comes from word 1, shifted down by 16.
    for (uint32_t i = 0; i < count; ++i) bytes[i] = uint8_t(bodyWord(i / 4) >> (24 - 8 * (i % 4)));
    return count;
}

uint64_t MpegStream::fileSize() const { return file_ ? file_->size() : 0; }

uint64_t MpegStream::audioBytes() const {
    uint64_t size = fileSize();
    return size > firstFrameOffset_ ? size - firstFrameOffset_ : 0;
}

bool MpegStream::seekToFrame(int frame, int bodyBytes) {
    if (frame < 0 || bodyBytes < 0) return false;
    // One less, because readHeaderWord counts up when it finds the header.
    currentFrame_ = frame - 1;
    // Assumes equal frames: frame 10 with 413-byte bodies lies at 10 * 417 = 4170. Widening first
    // keeps the sum and product from overflowing int.
    return setPosition(uint64_t(frame) * uint64_t(int64_t(bodyBytes) + 4));
}

bool MpegStream::setPosition(uint64_t offset) {
    if (!file_ || offset > UINT64_MAX - firstFrameOffset_) return false;
    return file_->seekTo(firstFrameOffset_ + offset);
}
