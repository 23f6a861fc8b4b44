// SPDX-License-Identifier: MIT
#include "platform/buffered_file.h"
#include "platform/streaming_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

namespace platform {
namespace {

// Opens a name or standard input as a descriptor and picks the reader that suits its kind. Both
// open calls hand the descriptor to inputOf, which closes it if it refuses it and otherwise gives
// it to a PosixFile, whose destructor closes it. Regular files and block devices then get a read
// buffer in front, and the rest, folders excepted, go through a StreamingFile.
class PosixFile : public InputFile {
public:
    explicit PosixFile(int descriptor) : descriptor_(descriptor) {}
    ~PosixFile() override { close(descriptor_); }

    long read(void* buffer, uint32_t count) override {
        ssize_t got = ::read(descriptor_, buffer, count);
        // The end (0) and a failure (-1) leave the position where it was.
        if (got > 0) position_ += static_cast<uint64_t>(got);
        return static_cast<long>(got);
    }
    bool seekTo(uint64_t offset) override {
        // A larger offset would not survive the cast to off_t, so it is refused before lseek sees
        // it.
        if (offset > uint64_t(std::numeric_limits<off_t>::max()) ||
            lseek(descriptor_, static_cast<off_t>(offset), SEEK_SET) < 0)
            return false;
        position_ = offset;
        return true;
    }
    uint64_t position() const override { return position_; }
    uint64_t size() const override {
        struct stat info {};
        if (fstat(descriptor_, &info) != 0) return 0;
        return static_cast<uint64_t>(info.st_size);
    }

private:
    int descriptor_;
    uint64_t position_ = 0;
};

// A pipe, a socket or a terminal reads on only.
std::unique_ptr<InputFile> inputOf(int descriptor) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(descriptor);
        return nullptr;
    }
    auto file = std::make_unique<PosixFile>(descriptor);
    if (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode))
        return std::make_unique<BufferedFile>(std::move(file));
    return std::make_unique<StreamingFile>(std::move(file));
}

}  // namespace

std::unique_ptr<InputFile> openInputFile(const char* name) {
    int descriptor = open(name, O_RDONLY | O_CLOEXEC);
    return descriptor < 0 ? nullptr : inputOf(descriptor);
}

std::unique_ptr<InputFile> openStandardInput() {
    // A duplicate, so that closing the file leaves descriptor 0 open.
    int descriptor = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    return descriptor < 0 ? nullptr : inputOf(descriptor);
}

}  // namespace platform
