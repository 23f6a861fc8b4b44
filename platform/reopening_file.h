// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "platform/input_file.h"

namespace platform {

// A file that can let go of its handle while nothing reads it (a media loaded and not
// playing must not keep its USB stick from being ejected, nor the file from being
// renamed) and opens the same name again at the next read or seek, where it was.
// The size is remembered meanwhile. Used by one thread at a time.
class ReopeningFile : public InputFile {
public:
    // file: the name opened.
    ReopeningFile(std::string name, std::unique_ptr<InputFile> file);

    long read(void* buffer, uint32_t count) override;
    bool seekTo(uint64_t offset) override;
    uint64_t position() const override { return file_ ? file_->position() : position_; }
    uint64_t size() const override { return size_; }

    void letGo();
    bool holdsHandle() const { return file_ != nullptr; }

private:
    bool reopen();

    std::string name_;
    std::unique_ptr<InputFile> file_;
    uint64_t position_ = 0;
    uint64_t size_ = 0;
};

}  // namespace platform
