// SPDX-License-Identifier: MIT
#include "platform/win32/system_call.h"

namespace platform {

// Uses the DLL if the process has it loaded, and otherwise loads it; null when the DLL or the
// function is not found.
FARPROC systemFunction(const wchar_t* dll, const char* name) {
    HMODULE module = GetModuleHandleW(dll);
    if (!module) module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module ? GetProcAddress(module, name) : nullptr;
}

}  // namespace platform
