// SPDX-License-Identifier: MIT
#include "platform/reopening_file.h"

namespace platform {

ReopeningFile::ReopeningFile(std::string name, std::unique_ptr<InputFile> file)
    : name_(std::move(name)), file_(std::move(file)), size_(file_->size()) {}

void ReopeningFile::letGo() {
    if (!file_) return;
    position_ = file_->position();
    file_.reset();
}

// A file that has gone meanwhile (its stick pulled) reads as a failure.
bool ReopeningFile::reopen() {
    if (file_) return true;
    file_ = openInputFile(name_.c_str());
    return file_ && file_->seekTo(position_);
}

long ReopeningFile::read(void* buffer, uint32_t count) {
    return reopen() ? file_->read(buffer, count) : -1;
}

bool ReopeningFile::seekTo(uint64_t offset) {
    if (!file_) {
        position_ = offset;
        return reopen();
    }
    return file_->seekTo(offset);
}

}  // namespace platform
