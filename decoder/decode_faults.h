// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Damage the decoder meets and passes over: it goes on, but what it plays differs from
// what was encoded. Each is told to a listener, for an integrity check or a warning.
struct DecodeFault {
    enum Kind {
        kSkippedBytes,     // bytes that are no frame, passed over to find the next one
        kChecksumMismatch, // a protected frame whose checksum does not match
        kTruncatedFrame,   // the stream ends inside a frame
        kShortReservoir,   // a Layer III frame's main data begin before the data held
        kKinds
    };
    Kind kind;
    uint64_t offset;  // in the file
    int frame;        // the frame it belongs to (the one after skipped bytes)
    uint64_t bytes;   // skipped, or present of a truncated frame; else 0
};

class FaultListener {
public:
    virtual ~FaultListener() = default;
    virtual void fault(const DecodeFault& fault) = 0;
};
