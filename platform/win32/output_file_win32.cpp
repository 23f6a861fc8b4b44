// SPDX-License-Identifier: MIT
#include "platform/output_file.h"

#include <io.h>
#include <windows.h>

#include "platform/win32/wide_text.h"

namespace platform {
namespace {

// Writes to a named file or to standard output through a handle that the object owns and closes
// once. Standard output is duplicated first, so closing the object leaves the process's own handle
// open. The destructor drops the result of closing, so a caller who needs it calls close() first.
class Win32OutputFile : public OutputFile {
public:
    explicit Win32OutputFile(HANDLE handle) : handle_(handle) {}
    ~Win32OutputFile() override { close(); }

    bool write(const void* bytes, uint32_t count) override {
        const char* next = static_cast<const char*>(bytes);
        while (count > 0) {
            DWORD written = 0;
            // A write may take only part of the bytes, so the loop offers the rest again; zero
            // written counts as failure, or the loop might never end.
            if (!WriteFile(handle_, next, count, &written, nullptr) || written == 0) return false;
            next += written;
            count -= written;
        }
        return true;
    }
    // Only a disk file has a file pointer to move; a pipe or a console cannot be rewound.
    bool seekTo(uint32_t offset) override {
        if (GetFileType(handle_) != FILE_TYPE_DISK) return false;
        // Passing a high half makes the low one unsigned: offset 3000000000 is negative as a LONG,
        // yet is reached. INVALID_SET_FILE_POINTER can then be a real position too, so the last
        // error decides.
        LONG high = 0;
        return SetFilePointer(handle_, LONG(offset), &high, FILE_BEGIN) != INVALID_SET_FILE_POINTER ||
               GetLastError() == NO_ERROR;
    }
    bool close() override {
        if (handle_ == INVALID_HANDLE_VALUE) return true;
        BOOL closed = CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed != 0;
    }

private:
    HANDLE handle_;
};

}  // namespace

std::unique_ptr<OutputFile> createOutputFile(const char* name) {
    SECURITY_ATTRIBUTES notInherited = {sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    // Share mode 0 keeps others from opening the file until it is closed; an existing file is
    // emptied.
    HANDLE handle = CreateFileW(toWidePath(name).c_str(), GENERIC_WRITE, 0, &notInherited,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32OutputFile>(handle);
}

std::unique_ptr<OutputFile> openStandardOutput() {
    HANDLE process = GetCurrentProcess(), handle = nullptr;
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(process, output, process, &handle, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    return std::make_unique<Win32OutputFile>(handle);
}

long writeDescriptor(int descriptor, const void* bytes, uint32_t count) {
    return long(_write(descriptor, bytes, count));
}

}  // namespace platform
