// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "decoder/peek_source.h"

// The proof asked of a header found where no frame was expected (the first of a file,
// or one after bytes that are no frame): random bytes hold a sync word every few
// kilobytes, real frames follow each other.
class FrameSync {
public:
    // Bytes searched for the next frame before the stream is taken to have ended.
    static constexpr uint64_t kMaxJunkBytes = uint64_t(1) << 20;

    // The frame whose header word lies at offset holds up: it fits in the file, and the
    // next two frames start where the one before them ends (or the file, or its audio,
    // ends there). A right checksum stands for the first of the two. freeSlots: the
    // size of a free-format stream's frames (see HeaderWord::frameSize).
    static bool confirmed(PeekSource& source, uint64_t offset, uint32_t word, int freeSlots = 0);
    // The frame's checksum matches the bits it protects; false for an unprotected one.
    static bool checksumMatches(PeekSource& source, uint64_t offset, uint32_t word,
                                int freeSlots = 0);
    // The slots of the free-format frame at offset without its padding: the nearest
    // header of the same stream after it whose distance the frames after it keep too
    // gives them; 0 when none does within the largest frame the body buffer holds,
    // padded or not.
    static int freeFormatSlots(PeekSource& source, uint64_t offset, uint32_t word);
    // The slots of the free-format frame at offset, found where the frame before ended,
    // in a stream whose frames so far had learnt slots: those, unless no header follows
    // at their end and the nearest one that holds up starts frames of its own distance
    // (a stream cut and joined to one of other frames). Past a damaged successor the
    // frames after it keep their own distance, not the one to it: the size stays, and
    // the search goes on from its end.
    static int expectedFreeFormatSlots(PeekSource& source, uint64_t offset, uint32_t word,
                                       int learnt);
};
