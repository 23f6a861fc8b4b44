// SPDX-License-Identifier: MIT
#include "platform/buffered_file.h"

#include <windows.h>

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
    bool seekTo(uint32_t offset) override {
        LONG high = 0;
        if (SetFilePointer(handle_, static_cast<LONG>(offset), &high, FILE_BEGIN) ==
                INVALID_SET_FILE_POINTER &&
            GetLastError() != NO_ERROR)
            return false;
        position_ = offset;
        return true;
    }
    uint32_t position() const override { return position_; }
    uint32_t size() const override { return GetFileSize(handle_, nullptr); }

private:
    HANDLE handle_;
    uint32_t position_ = 0;
};

}  // namespace

std::unique_ptr<InputFile> openInputFile(const char* name) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    HANDLE handle = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, &attributes, OPEN_EXISTING,
                                0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<BufferedFile>(std::make_unique<Win32File>(handle));
}

}  // namespace platform
