// SPDX-License-Identifier: MIT
#include "decoder/frame_index.h"

#include "decoder/block_reader.h"
#include "decoder/frame_sync.h"
#include "decoder/header_word.h"

namespace {

// Far beyond any real file (some 30 hours at the shortest frames).
constexpr size_t kMaxFrames = size_t(1) << 22;
constexpr int kFramesBetweenLooks = 4096;

// Finds the next frame's header from expected on, as the stream's search does: the
// header right there, else the first one after it that holds up, within the junk limit.
// freeSlots: a free-format stream's size so far, learnt again where it changes.
bool nextFrame(const MpegStream& stream, BlockReader& reader, uint64_t expected,
               uint64_t& offset, uint32_t& word, int& freeSlots) {
    uint8_t b[4];
    for (offset = expected; offset - expected <= FrameSync::kMaxJunkBytes; ++offset) {
        if (reader.peek(offset, b, 4) < 4) return false;
        if (!stream.matchesHeader(b, true)) continue;
        word = HeaderWord::of(b).word();
        if (offset == expected) return true;
        if (freeSlots == 0) {
            if (FrameSync::confirmed(reader, offset, word)) return true;
        } else if (int slots = FrameSync::freeFormatSlots(reader, offset, word)) {
            freeSlots = slots;
            return true;
        }
    }
    return false;
}

}  // namespace

std::shared_ptr<const FrameIndex> FrameIndex::build(MpegStream& stream,
                                                    const std::atomic<bool>* abandon) {
    auto index = std::make_shared<FrameIndex>();
    BlockReader reader(stream);
    const uint64_t first = stream.firstFrameOffset();
    const uint64_t fileSize = stream.fileSize();
    uint64_t expected = first;
    int firstRate = -1;
    uint64_t offset = 0;
    uint32_t word = 0;
    int freeSlots = stream.freeFormatSlots();
    while (size_t(index->frames_) < kMaxFrames &&
           nextFrame(stream, reader, expected, offset, word, freeSlots)) {
        uint64_t size = uint64_t(HeaderWord(word).frameSize(freeSlots));
        if (size > fileSize - offset) break;  // its body cannot be read: the stream ends
        int rate = int(word >> 12) & 15;
        if (firstRate < 0) firstRate = rate;
        index->ratesDiffer_ |= rate != firstRate;
        index->add(offset - first);
        index->frameBytes_ += size;
        expected = offset + size;
        if (abandon && index->frames_ % kFramesBetweenLooks == 0 && abandon->load())
            return nullptr;
    }
    return index;
}

void FrameIndex::add(uint64_t offset) {
    // A frame's distance from the first of its block fits in 32 bits: no frame reaches
    // 64 KB, and the junk between two frames stays within its limit.
    static_assert(kBlockFrames * (FrameSync::kMaxJunkBytes + 65536) < (uint64_t(1) << 32));
    const size_t slot = size_t(frames_) % kBlockFrames;
    if (slot == 0) {
        blocks_.push_back(std::make_unique<Block>());
        blocks_.back()->start = offset;
    }
    Block& block = *blocks_.back();
    block.offsets[slot] = uint32_t(offset - block.start);
    ++frames_;
}
