// SPDX-License-Identifier: MIT
#include "decoder/frame_index.h"

#include <algorithm>
#include <optional>

#include "decoder/block_reader.h"
#include "decoder/frame_sync.h"
#include "decoder/header_word.h"

namespace {

constexpr int kFramesBetweenLooks = 4096;

// A header of any format that gives a frame size (free format: at the size learnt).
bool possibleHeader(const MpegStream& format, const uint8_t* b) {
    return format.matchesHeader(b, false) &&
           HeaderWord::of(b).frameSize(format.freeFormatSlots()) > 0;
}

// Finds the next frame's header from expected on, as the stream's search does: the
// header right there, else the first one after it that holds up, within the junk limit.
// A header of another format must hold up even right there; format then takes it. A
// free-format stream's size is learnt again where it changes.
bool nextFrame(MpegStream& format, BlockReader& reader, uint64_t expected, uint64_t& offset,
               uint32_t& word) {
    uint8_t b[4];
    for (offset = expected; offset - expected <= FrameSync::kMaxJunkBytes; ++offset) {
        if (reader.peek(offset, b, 4) < 4) return false;
        if (!possibleHeader(format, b)) continue;
        word = HeaderWord::of(b).word();
        const bool sameFormat = format.matchesHeader(b, true);
        if (sameFormat && offset == expected) {
            if (format.freeFormatSlots() > 0)
                format.setFreeFormatSlots(FrameSync::expectedFreeFormatSlots(
                    reader, offset, word, format.freeFormatSlots()));
            return true;
        }
        if (sameFormat && format.freeFormatSlots() > 0) {
            if (int slots = FrameSync::freeFormatSlots(reader, offset, word)) {
                format.setFreeFormatSlots(slots);
                return true;
            }
            continue;
        }
        if (!FrameSync::confirmed(reader, offset, word)) continue;
        if (!sameFormat) {
            format.setSyncPattern(HeaderWord(word).formatKey());
            format.setFreeFormatSlots(0);
        }
        return true;
    }
    return false;
}

// Bytes before the frame's side information ends where its main data may begin.
int mainDataBegin(const HeaderWord& header, const uint8_t* frame) {
    const uint8_t* at = frame + 4 + (header.protectionBit() == 0 ? 2 : 0);
    return header.version() == 1 ? (at[0] << 1 | at[1] >> 7) : at[0];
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
    // Main data bytes of the stream's frames so far: a tag frame starts another stream.
    int64_t mainData = 0;
    while (nextFrame(format, reader, expected, offset, word)) {
        if (size_t(index->frames_) == kMaxFrames) return nullptr;  // no real file: estimates serve
        const HeaderWord header(word);
        uint32_t size = uint32_t(header.frameSize(format.freeFormatSlots()));
        if (size > fileSize - offset) break;  // its body cannot be read: the stream ends
        expected = offset + size;
        bool silent = false;
        if (header.layer() == 3) {
            uint8_t frame[4 + MpegStream::kBufferBytes] = {};
            const uint32_t bytes = reader.peek(offset, frame, std::min<uint32_t>(size, sizeof frame));
            // An encoder's tag instead of audio, with the delay and padding it may give.
            if (std::optional<VbrTag> tag = VbrTag::read(frame, bytes)) {
                index->tagPending_ = true;
                index->pendingTrim_ = tag->trim();
                mainData = 0;
                continue;
            }
            silent = mainDataBegin(header, frame) > mainData;
            mainData += int(size) - header.bytesBeforeMainData();
        }
        int rate = header.bitrateIndex();
        if (firstRate < 0) firstRate = rate;
        index->ratesDiffer_ |= rate != firstRate;
        index->add(offset - first, word, silent);
        index->frameBytes_ += size;
        if (abandon && index->frames_ % kFramesBetweenLooks == 0 && abandon->load())
            return nullptr;
    }
    index->endsBeforeFile_ = fileSize - expected > FrameSync::kMaxJunkBytes + 4;
    return index;
}

size_t FrameIndex::partOf(int frame) const {
    auto after = std::upper_bound(parts_.begin(), parts_.end(), frame,
                                  [](int f, const Part& part) { return f < part.firstFrame; });
    return after == parts_.begin() ? 0 : size_t(after - parts_.begin()) - 1;
}

void FrameIndex::add(uint64_t offset, uint32_t word, bool silent) {
    const bool newFormat =
        !parts_.empty() && HeaderWord(parts_.back().word).formatKey() != HeaderWord(word).formatKey();
    if (parts_.empty() || newFormat || tagPending_)
        parts_.push_back({frames_, word, tagPending_, pendingTrim_});
    tagPending_ = false;
    parts_.back().silentFrames += silent ? 1 : 0;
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
