// SPDX-License-Identifier: MIT
#include "decoder/frame_index.h"

#include <algorithm>
#include <optional>

#include "decoder/block_reader.h"
#include "decoder/frame_sync.h"
#include "decoder/header_word.h"

namespace {

// Far beyond any real file (some 30 hours at the shortest frames).
constexpr size_t kMaxFrames = size_t(1) << 22;
constexpr int kFramesBetweenLooks = 4096;

// A header of any format that gives a frame size.
bool possibleHeader(const MpegStream& format, const uint8_t* b) {
    return format.matchesHeader(b, false) && HeaderWord::of(b).frameSize() > 0;
}

// Finds the next frame's header from expected on, as the stream's search does: the
// header right there, else the first one after it that holds up, within the junk limit.
// A header of another format must hold up even right there; format then takes it.
bool nextFrame(MpegStream& format, BlockReader& reader, uint64_t expected, uint64_t& offset,
               uint32_t& word) {
    uint8_t b[4];
    for (offset = expected; offset - expected <= FrameSync::kMaxJunkBytes; ++offset) {
        if (reader.peek(offset, b, 4) < 4) return false;
        if (!possibleHeader(format, b)) continue;
        word = HeaderWord::of(b).word();
        const bool sameFormat = format.matchesHeader(b, true);
        if (sameFormat && offset == expected) return true;
        if (!FrameSync::confirmed(reader, offset, word)) continue;
        if (!sameFormat) format.setSyncPattern(HeaderWord(word).formatKey());
        return true;
    }
    return false;
}

// The encoder's tag a Layer III frame holds instead of audio, if any. The tags' fixed
// parts lie within its first bytes; only a frame that has one is read whole.
std::shared_ptr<const VbrTag> tagOf(BlockReader& reader, uint64_t offset, uint32_t word,
                                    uint32_t size) {
    constexpr uint32_t kFixedPartsBytes = 64;
    if (HeaderWord(word).layer() != 3) return nullptr;
    uint8_t frame[4 + MpegStream::kBufferBytes];
    uint32_t got = reader.peek(offset, frame, std::min(size, kFixedPartsBytes));
    if (!VbrTag::read(frame, got)) return nullptr;
    got = reader.peek(offset, frame, std::min<uint32_t>(size, sizeof frame));
    std::optional<VbrTag> tag = VbrTag::read(frame, got);
    return tag ? std::make_shared<const VbrTag>(std::move(*tag)) : nullptr;
}

}  // namespace

std::shared_ptr<const FrameIndex> FrameIndex::build(MpegStream& stream,
                                                    const std::atomic<bool>* abandon) {
    auto index = std::make_shared<FrameIndex>();
    BlockReader reader(stream);
    MpegStream format(stream);
    const uint64_t first = stream.firstFrameOffset();
    const uint64_t fileSize = stream.fileSize();
    uint64_t expected = first;
    int firstRate = -1;
    uint64_t offset = 0;
    uint32_t word = 0;
    while (size_t(index->frames_) < kMaxFrames && nextFrame(format, reader, expected, offset, word)) {
        uint32_t size = uint32_t(HeaderWord(word).frameSize());
        if (size > fileSize - offset) break;  // its body cannot be read: the stream ends
        expected = offset + size;
        if (auto tag = tagOf(reader, offset, word, size)) {
            index->pendingTag_ = std::move(tag);
            continue;
        }
        int rate = int(word >> 12) & 15;
        if (firstRate < 0) firstRate = rate;
        index->ratesDiffer_ |= rate != firstRate;
        index->add(offset - first, word);
        index->frameBytes_ += size;
        if (abandon && index->frames_ % kFramesBetweenLooks == 0 && abandon->load())
            return nullptr;
    }
    return index;
}

size_t FrameIndex::partOf(int frame) const {
    auto after = std::upper_bound(parts_.begin(), parts_.end(), frame,
                                  [](int f, const Part& part) { return f < part.firstFrame; });
    return after == parts_.begin() ? 0 : size_t(after - parts_.begin()) - 1;
}

void FrameIndex::add(uint64_t offset, uint32_t word) {
    const bool newFormat =
        !parts_.empty() && HeaderWord(parts_.back().word).formatKey() != HeaderWord(word).formatKey();
    if (parts_.empty() || newFormat || pendingTag_)
        parts_.push_back({frames_, word, std::move(pendingTag_)});
    pendingTag_.reset();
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
