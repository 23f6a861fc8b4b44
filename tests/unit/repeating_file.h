// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/buffered_file.h"
#include "platform/input_file.h"

// A file of any size whose bytes are one pattern repeated, made as they are read: the
// tests reach offsets past 4 GiB without holding them.
class RepeatingFile : public platform::InputFile {
public:
    RepeatingFile(std::vector<uint8_t> pattern, uint64_t size)
        : pattern_(std::move(pattern)), size_(size) {}

    long read(void* buffer, uint32_t count) override {
        auto* out = static_cast<uint8_t*>(buffer);
        uint64_t n = position_ < size_ ? std::min<uint64_t>(count, size_ - position_) : 0;
        for (uint64_t done = 0; done < n;) {
            auto at = size_t(position_ % pattern_.size());
            auto piece = size_t(std::min<uint64_t>(n - done, pattern_.size() - at));
            std::memcpy(out + done, pattern_.data() + at, piece);
            done += piece;
            position_ += piece;
        }
        return long(n);
    }
    bool seekTo(uint64_t offset) override {
        position_ = offset;
        return true;
    }
    uint64_t position() const override { return position_; }
    uint64_t size() const override { return size_; }

private:
    std::vector<uint8_t> pattern_;
    uint64_t size_;
    uint64_t position_ = 0;
};

// The repeating file behind the read buffer, as files of the file system are opened.
inline std::unique_ptr<platform::InputFile> bufferedRepeatingFile(std::vector<uint8_t> pattern,
                                                                  uint64_t size) {
    return std::make_unique<platform::BufferedFile>(
        std::make_unique<RepeatingFile>(std::move(pattern), size));
}
