// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "platform/input_file.h"

namespace platform {

// An input that can only be read on (a pipe, standard input), seen as a file: the
// bytes read lately stay at hand, so that the header search may step back and look a
// few frames ahead; a seek further back fails, a seek ahead reads up to there. Its
// size is unknown until the end has been read: till then it says a megabyte more than
// has come.
class StreamingFile : public InputFile {
public:
    // Bytes kept behind the read position.
    static constexpr uint64_t kKeptBehind = 256 * 1024;
    static constexpr uint64_t kUnknownRest = 1024 * 1024;

    explicit StreamingFile(std::unique_ptr<InputFile> source);

    long read(void* buffer, uint32_t count) override;
    bool seekTo(uint64_t offset) override;
    uint64_t position() const override { return position_; }
    uint64_t size() const override { return end() + (ended_ ? 0 : kUnknownRest); }
    bool seekable() const override { return false; }

private:
    static constexpr uint32_t kChunkBytes = 65536;

    uint64_t end() const { return start_ + bytes_.size(); }
    // Reads on until the bytes up to offset have come, or the source has ended.
    bool fillTo(uint64_t offset);
    void dropBehind();

    std::unique_ptr<InputFile> source_;
    std::vector<uint8_t> bytes_;  // the file's bytes from start_ on
    uint64_t start_ = 0;
    uint64_t position_ = 0;
    bool ended_ = false;
};

}  // namespace platform
