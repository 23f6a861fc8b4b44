// SPDX-License-Identifier: MIT
#include "decoder/frame_sync.h"

#include <algorithm>
#include <cstring>

#include "decoder/frame_checksum.h"
#include "decoder/header_word.h"
#include "decoder/layer12_tables.h"
#include "decoder/mpeg_stream.h"

namespace {

constexpr int kFollowers = 2;
// The header, the checksum and the most bits any layer protects after them.
constexpr uint32_t kProtectedBytes = 4 + 2 + 48;
constexpr int kSubbands = 32;
// The largest frame, header included.
constexpr uint32_t kMaxFrameBytes = 4 + MpegStream::kBufferBytes;

// A header of the same stream: sync, version and frequency as the given word's.
bool sameStream(uint32_t word, uint32_t next) {
    return HeaderWord(next).streamKey() == HeaderWord(word).streamKey();
}

// A header that may start the frame after a free-format one with the given word.
bool freeFormatSuccessor(const uint8_t* b, uint32_t word) {
    const HeaderWord next = HeaderWord::of(b);
    return b[0] == 0xFF && sameStream(word, next.word()) && next.freeFormat() &&
           next.layer() == HeaderWord(word).layer();
}

// What a file or its audio may end with where a frame would start.
bool endOfAudio(const uint8_t* b) {
    return std::memcmp(b, "TAG", 3) == 0 || std::memcmp(b, "APET", 4) == 0 ||
           std::memcmp(b, "ID3", 3) == 0;
}

// Reads bits from bytes, first bit on top; zeros past the end.
class BitCursor {
public:
    BitCursor(const uint8_t* bytes, uint32_t count) : bytes_(bytes), count_(count) {}
    uint32_t take(int n) {
        uint32_t value = 0;
        for (int i = 0; i < n; ++i, ++bit_) {
            uint32_t byte = bit_ / 8 < count_ ? bytes_[bit_ / 8] : 0;
            value = value << 1 | ((byte >> (7 - bit_ % 8)) & 1);
        }
        return value;
    }

private:
    const uint8_t* bytes_;
    uint32_t count_;
    uint32_t bit_ = 0;
};

// Feeds the bits a Layer I or II frame protects: the bit allocation and, for Layer II,
// the scale factor selection of every band that has bits.
void addLayer12Bits(const HeaderWord& header, int freeSlots, BitCursor& bits, FrameChecksum& checksum) {
    const int channels = header.mode() == HeaderWord::kSingleChannel ? 1 : 2;
    const int count = header.subbandCount(freeSlots);
    const int bound = header.mode() == HeaderWord::kJointStereo ? header.intensityBound(freeSlots) : count;
    const AllocationRow* rows =
        header.layer() == 2 ? kAllocationTables[header.allocationTable(freeSlots)].rows : nullptr;
    uint32_t allocation[2][kSubbands] = {};
    for (int sb = 0; sb < count; ++sb) {
        int width = rows ? rows[sb].nbal : 4;
        for (int ch = 0; ch < channels; ++ch) {
            if (sb >= bound && ch == 1) {
                allocation[1][sb] = allocation[0][sb];
                continue;
            }
            allocation[ch][sb] = bits.take(width);
            checksum.addBits(allocation[ch][sb], unsigned(width));
        }
    }
    if (!rows) return;
    for (int sb = 0; sb < count; ++sb)
        for (int ch = 0; ch < channels; ++ch)
            if (allocation[ch][sb]) checksum.addBits(bits.take(2), 2);
}

}  // namespace

bool FrameSync::checksumMatches(PeekSource& source, uint64_t offset, uint32_t word, int freeSlots) {
    const HeaderWord header(word);
    const int size = header.frameSize(freeSlots);
    if (header.protectionBit() != 0 || size <= 4) return false;
    uint8_t bytes[kProtectedBytes] = {};
    uint32_t count = std::min<uint32_t>(kProtectedBytes, uint32_t(size));
    if (source.peek(offset, bytes, count) < count) return false;
    FrameChecksum checksum;
    checksum.addBits(word & 0xFFFF, 16);
    BitCursor bits(bytes + 6, count - 6);
    if (header.layer() == 3) {
        for (int i = 0; i < header.sideInfoBytes(); ++i) checksum.addBits(bits.take(8), 8);
    } else {
        addLayer12Bits(header, freeSlots, bits, checksum);
    }
    return checksum.take() == (uint16_t(bytes[4]) << 8 | bytes[5]);
}

bool FrameSync::confirmed(PeekSource& source, uint64_t offset, uint32_t word, int freeSlots) {
    int size = HeaderWord(word).frameSize(freeSlots);
    uint64_t fileSize = source.fileSize();
    if (size == 0 || offset > fileSize || uint64_t(size) > fileSize - offset) return false;
    int followers = checksumMatches(source, offset, word, freeSlots) ? kFollowers - 1 : kFollowers;
    uint64_t next = offset + uint64_t(size);
    for (int i = 0; i < followers; ++i) {
        uint8_t b[4] = {};
        if (source.peek(next, b, 4) < 4 || endOfAudio(b)) return true;
        const HeaderWord nextWord = HeaderWord::of(b);
        int nextSize = nextWord.frameSize(freeSlots);
        if (!sameStream(word, nextWord.word()) || nextSize == 0) return false;
        next += uint64_t(nextSize);
    }
    return true;
}

int FrameSync::freeFormatSlots(PeekSource& source, uint64_t offset, uint32_t word) {
    const HeaderWord header(word);
    if (!header.freeFormat() || header.frameSize(1) == 0) return 0;
    const int unit = header.slotBytes();
    // Room for the header and the side information before any next header.
    const uint32_t shortest = 4 + uint32_t(header.layer() == 3 ? header.sideInfoBytes() : 4);
    uint8_t bytes[kMaxFrameBytes + 4];
    const uint32_t count = source.peek(offset, bytes, sizeof bytes);
    for (uint32_t at = shortest; at + 4 <= count; ++at) {
        if (at % unit != 0 || !freeFormatSuccessor(bytes + at, word)) continue;
        // Its padded frames too must fit in the buffer.
        const int slots = int(at) / unit - header.padding();
        if (slots > 0 && (slots + 1) * unit <= int(kMaxFrameBytes) && confirmed(source, offset, word, slots))
            return slots;
    }
    return 0;
}

int FrameSync::expectedFreeFormatSlots(PeekSource& source, uint64_t offset, uint32_t word,
                                       int learnt) {
    const HeaderWord header(word);
    uint8_t b[4];
    if (source.peek(offset + uint64_t(header.frameSize(learnt)), b, 4) < 4 ||
        freeFormatSuccessor(b, word))
        return learnt;
    const int slots = freeFormatSlots(source, offset, word);
    if (slots == 0) return learnt;
    const uint64_t next = offset + uint64_t(header.frameSize(slots));
    if (source.peek(next, b, 4) < 4) return learnt;
    return freeFormatSlots(source, next, HeaderWord::of(b).word()) == slots ? slots : learnt;
}
