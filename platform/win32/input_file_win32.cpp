// SPDX-License-Identifier: MIT
#include "platform/buffered_file.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace platform {
namespace {

class Win32File : public InputFile {
public:
    explicit Win32File(HANDLE handle) : handle_(handle) {}
    ~Win32File() override { CloseHandle(handle_); }

    long read(void* buffer, uint32_t count) override {
        DWORD got = 0;
        if (!ReadFile(handle_, buffer, count, &got, nullptr)) return -1;
        position_ += got;
        return static_cast<long>(got);
    }
    // The 64-bit calls, so that the 32-bit build reaches past 4 GiB too.
    bool seekTo(uint64_t offset) override {
        LARGE_INTEGER distance;
        distance.QuadPart = static_cast<LONGLONG>(offset);
        if (distance.QuadPart < 0 || !SetFilePointerEx(handle_, distance, nullptr, FILE_BEGIN))
            return false;
        position_ = offset;
        return true;
    }
    uint64_t position() const override { return position_; }
    uint64_t size() const override {
        LARGE_INTEGER bytes;
        return GetFileSizeEx(handle_, &bytes) ? static_cast<uint64_t>(bytes.QuadPart) : 0;
    }

private:
    HANDLE handle_;
    uint64_t position_ = 0;
};

}  // namespace

std::unique_ptr<InputFile> openInputFile(const char* name) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    // Shared for writing and deleting too: another program may re-tag, rename or delete
    // the file while it plays.
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE handle = CreateFileW(toWidePath(name).c_str(), GENERIC_READ, kShareAll, &attributes,
                                OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<BufferedFile>(std::make_unique<Win32File>(handle));
}

}  // namespace platform
