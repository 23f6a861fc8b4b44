// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decoder/decode_faults.h"
#include "decoder/frame_header.h"

// The damage met in one input file, for the integrity check's list and the warning
// after a decode.
class FaultLog : public FaultListener {
public:
    // Faults kept to be listed; beyond these (a file of noise) they are only counted.
    static constexpr size_t kListed = 1000;

    void fault(const DecodeFault& fault) override;
    // A frame count in the encoder's tag that differs from the frames found.
    void tagFramesDiffer(uint64_t offset, uint32_t tagFrames, uint32_t found);

    // A change of format where a part of the file begins: listed, but no damage.
    void formatChange(uint64_t offset, int frame, const std::string& format);

    bool empty() const { return count_ == 0; }
    uint64_t count() const { return count_; }
    // One line per fault listed: its offset, its time (at its frame, over the frame
    // lengths of the file's parts) and what it is.
    std::string listing(const std::string& name, const FrameHeader& header) const;
    // What was lost, in one line: "417 bytes skipped, 2 checksum mismatches".
    std::string summary() const;

private:
    struct Entry {
        uint64_t offset;
        int frame;
        std::string text;
    };
    void add(uint64_t offset, int frame, std::string text);

    std::vector<Entry> listed_;
    uint64_t count_ = 0;
    uint64_t skippedBytes_ = 0;
    uint64_t perKind_[DecodeFault::kKinds] = {};
    uint64_t tagFaults_ = 0;
    uint64_t notes_ = 0;
};
