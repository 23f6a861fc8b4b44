// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "decoder/mpeg_stream.h"

// Where each frame of a stream starts, found by reading every header once as the
// stream itself would find them: the exact count and exact seeks of a file whose frames
// differ in size and that no tag describes.
class FrameIndex {
public:
    // Walks the frames from the stream's first frame to its end, reading the file in
    // large blocks and only the headers. Null when abandon was raised on the way.
    static std::shared_ptr<const FrameIndex> build(MpegStream& stream,
                                                   const std::atomic<bool>* abandon = nullptr);

    int frames() const { return int(offsets_.size()); }
    // Where the frame's header lies, from the stream's first frame.
    uint64_t offsetOf(int frame) const { return offsets_[size_t(frame)]; }
    // Bytes of all frames, headers included (not the bytes between them).
    uint64_t frameBytes() const { return frameBytes_; }
    bool ratesDiffer() const { return ratesDiffer_; }

private:
    std::vector<uint64_t> offsets_;
    uint64_t frameBytes_ = 0;
    bool ratesDiffer_ = false;
};
