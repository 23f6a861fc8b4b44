// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace platform {

// A function of a system DLL that this Windows may lack, or null. The DLL is taken
// from the system folder only, never from the program's or the current folder (a
// Windows 7 without the update that brought that search has none), and stays loaded.
FARPROC systemFunction(const wchar_t* dll, const char* name);

template <typename Call>
Call systemCall(const wchar_t* dll, const char* name) {
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(systemFunction(dll, name)));
}

}  // namespace platform
