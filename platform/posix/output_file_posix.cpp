// SPDX-License-Identifier: MIT
#include "platform/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

// Writes to a file or to standard output through a descriptor that the object owns and closes
// once, by close or else by its destructor. Each write loops over writeDescriptor, which makes a
// single system call, until all bytes are out.
class PosixOutputFile : public OutputFile {
public:
    explicit PosixOutputFile(int descriptor) : descriptor_(descriptor) {}
    ~PosixOutputFile() override { close(); }

    bool write(const void* bytes, uint32_t count) override {
        const char* next = static_cast<const char*>(bytes);
        while (count > 0) {
            long written = writeDescriptor(descriptor_, next, count);
            // A signal came before any byte was taken: the same bytes are tried again.
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            // After 4 of 10 bytes, next stands at the fifth and count is 6.
            next += written;
            count -= uint32_t(written);
        }
        return true;
    }
    bool seekTo(uint32_t offset) override {
        return lseek(descriptor_, off_t(offset), SEEK_SET) >= 0;
    }
    bool close() override {
        if (descriptor_ < 0) return true;
        int result = ::close(descriptor_);
        // Forgotten even when closing failed, as the number may soon belong to another file.
        descriptor_ = -1;
        return result == 0;
    }

private:
    int descriptor_;
};

}  // namespace

std::unique_ptr<OutputFile> createOutputFile(const char* name) {
    int descriptor = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) return nullptr;
    return std::make_unique<PosixOutputFile>(descriptor);
}

std::unique_ptr<OutputFile> openStandardOutput() {
    int descriptor = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (descriptor < 0) return nullptr;
    return std::make_unique<PosixOutputFile>(descriptor);
}

long writeDescriptor(int descriptor, const void* bytes, uint32_t count) {
    return long(::write(descriptor, bytes, count));
}

}  // namespace platform
