// SPDX-License-Identifier: MIT
#pragma once

#include "platform/input_file.h"

#include <vector>

namespace platform {

// An input file held in memory. failingRead > 0 makes that read (counted from 1)
// and every later one fail, to test how callers treat a failing disk.
class MemoryFile : public InputFile {
public:
    explicit MemoryFile(std::vector<uint8_t> bytes, int failingRead = 0);

    long read(void* buffer, uint32_t count) override;
    bool seekTo(uint64_t offset) override;
    uint64_t position() const override { return position_; }
    uint64_t size() const override { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
    uint64_t position_ = 0;
    int readsDone_ = 0;
    int failingRead_;
};

}  // namespace platform
