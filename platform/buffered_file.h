// SPDX-License-Identifier: MIT
#pragma once

#include "platform/input_file.h"

namespace platform {

// Puts a read buffer in front of another input file, so that the header search's
// many small reads and steps back cost no system call each.
class BufferedFile : public InputFile {
public:
    explicit BufferedFile(std::unique_ptr<InputFile> file);

    long read(void* buffer, uint32_t count) override;
    bool seekTo(uint64_t offset) override;
    uint64_t position() const override { return position_; }
    uint64_t size() const override { return file_->size(); }

private:
    static constexpr uint32_t kBufferBytes = 16384;

    bool refill();

    std::unique_ptr<InputFile> file_;
    uint8_t buffer_[kBufferBytes];
    uint64_t bufferStart_ = 0;  // file offset of buffer_[0]
    uint32_t bufferFill_ = 0;
    uint64_t position_ = 0;
};

}  // namespace platform
