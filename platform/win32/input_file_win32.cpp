// SPDX-License-Identifier: MIT
#include "platform/buffered_file.h"
#include "platform/streaming_file.h"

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
        // A pipe whose writer has closed it has come to its end.
        if (!ReadFile(handle_, buffer, count, &got, nullptr))
            return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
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

// A pipe or a console reads on only.
std::unique_ptr<InputFile> inputOf(HANDLE handle) {
    bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    auto file = std::make_unique<Win32File>(handle);
    if (disk) return std::make_unique<BufferedFile>(std::move(file));
    return std::make_unique<StreamingFile>(std::move(file));
}

}  // namespace

std::unique_ptr<InputFile> openStandardInput() {
    // A handle of its own, which the file closes: the standard one stays open.
    HANDLE process = GetCurrentProcess(), handle = nullptr;
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (input == nullptr || input == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(process, input, process, &handle, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    return inputOf(handle);
}

std::unique_ptr<InputFile> openInputFile(const char* name) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    // Shared for writing and deleting too: another program may re-tag, rename or delete
    // the file while it plays.
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE handle = CreateFileW(toWidePath(name).c_str(), GENERIC_READ, kShareAll, &attributes,
                                OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    // Names open files on disk: the player has no pipes to read, and stays small.
    return std::make_unique<BufferedFile>(std::make_unique<Win32File>(handle));
}

}  // namespace platform
