// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "decoder/mpeg_stream.h"
#include "decoder/vbr_tag.h"

// Where each frame of a stream starts, found by reading every header once as the
// stream itself would find them: the exact count and exact seeks. The walk also finds
// the parts of a file joined from several: a frame of another rate or channel count
// that others follow, or an encoder's tag frame after the first frame, starts a part.
// Tag frames hold no audio and are not counted.
class FrameIndex {
public:
    struct Part {
        int firstFrame;
        uint32_t word;  // the header word of its first frame
        // After a tag frame (not the first part's): another stream starts, and its
        // tag may give the encoder's delay and padding.
        bool afterTag = false;
        std::optional<EncoderTrim> trim;
        // Layer III frames whose main data begin before the stream's first frame (one
        // cut from a broadcast): the decoder can make nothing of them.
        int silentFrames = 0;
    };

    // Far beyond any real file (some 30 hours at the shortest frames).
    static constexpr size_t kMaxFrames = size_t(1) << 22;

    // Walks the frames from the stream's first frame to its end, reading the file in
    // large blocks: the headers, and the start of each Layer III frame for an encoder's
    // tag. Null when abandon was raised on the way, or past kMaxFrames.
    static std::shared_ptr<const FrameIndex> build(MpegStream& stream,
                                                   const std::atomic<bool>* abandon = nullptr);

    int frames() const { return frames_; }
    // Where the frame's header lies, from the stream's first frame.
    uint64_t offsetOf(int frame) const {
        const Block& block = *blocks_[size_t(frame) / kBlockFrames];
        return block.start + block.offsets[size_t(frame) % kBlockFrames];
    }
    // Bytes of all frames, headers included (not the bytes between them).
    uint64_t frameBytes() const { return frameBytes_; }
    bool ratesDiffer() const { return ratesDiffer_; }
    // At least one, in order, each holding at least one frame (none when no frame is).
    const std::vector<Part>& parts() const { return parts_; }
    // The walk stopped at more bytes without a frame than a stream may hold, before the
    // end of the file: frames may lie beyond, which only a seek reaches.
    bool endsBeforeFile() const { return endsBeforeFile_; }
    // The part the frame belongs to.
    size_t partOf(int frame) const;

private:
    // The frames in blocks of a fixed count, each frame by its distance from its block's
    // first (32 bits hold it even with the most junk allowed between frames): a tenth of
    // a megabyte for a long file, and no copies of a growing array.
    static constexpr size_t kBlockFrames = 1024;
    struct Block {
        uint64_t start;
        uint32_t offsets[kBlockFrames];
    };

    void add(uint64_t offset, uint32_t word, bool silent);

    std::vector<std::unique_ptr<Block>> blocks_;
    int frames_ = 0;
    uint64_t frameBytes_ = 0;
    bool ratesDiffer_ = false;
    bool endsBeforeFile_ = false;
    std::vector<Part> parts_;
    // A tag frame met since the last frame: the next frame starts a part, with the
    // tag's trim.
    bool tagPending_ = false;
    std::optional<EncoderTrim> pendingTrim_;
};
