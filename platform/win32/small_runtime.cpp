// SPDX-License-Identifier: MIT
// The pieces of the C++ runtime that the Windows programs use, made small. The program
// throws and catches nothing, so a failure the library would throw for ends the process
// at once, as the exception would have, uncaught. Defined here, these keep the
// library's exception classes, its copy-on-write strings, its name demangler and its
// stack unwinder (together more than half of Tarvoly.exe) out of the executables.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <memory>
#include <string>

namespace std {
void __throw_bad_alloc() { std::abort(); }
void __throw_bad_array_new_length() { std::abort(); }
void __throw_bad_function_call() { std::abort(); }
void __throw_length_error(const char*) { std::abort(); }
void __throw_logic_error(const char*) { std::abort(); }
void __throw_out_of_range(const char*) { std::abort(); }
void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }
void __throw_invalid_argument(const char*) { std::abort(); }
}  // namespace std

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

void* operator new(std::size_t bytes) {
    if (void* block = std::malloc(bytes ? bytes : 1)) return block;
    std::abort();
}
void* operator new[](std::size_t bytes) { return operator new(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return std::malloc(bytes ? bytes : 1);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return std::malloc(bytes ? bytes : 1);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

// The string members the program calls, made here without exception tables: the
// library's copy carries tables that keep all of it, and the unwinder, in the link.
// The wide one is what the system's W calls take.
template class std::basic_string<char>;
template class std::basic_string<wchar_t>;

// The guards of function-local statics: one lock for all of them, which the thread
// that holds it may take again, as one initialisation may start another.
namespace {
SRWLOCK guardLock = SRWLOCK_INIT;
DWORD guardOwner = 0;
int guardDepth = 0;

void lockGuards() {
    DWORD self = GetCurrentThreadId();
    if (__atomic_load_n(&guardOwner, __ATOMIC_RELAXED) != self) {
        AcquireSRWLockExclusive(&guardLock);
        __atomic_store_n(&guardOwner, self, __ATOMIC_RELAXED);
    }
    ++guardDepth;
}

void unlockGuards() {
    if (--guardDepth > 0) return;
    __atomic_store_n(&guardOwner, DWORD(0), __ATOMIC_RELAXED);
    ReleaseSRWLockExclusive(&guardLock);
}

bool initialised(const uint64_t* guard) {
    return __atomic_load_n(reinterpret_cast<const uint8_t*>(guard), __ATOMIC_ACQUIRE) != 0;
}
}  // namespace

extern "C" int __cxa_guard_acquire(uint64_t* guard) {
    if (initialised(guard)) return 0;
    lockGuards();
    if (!initialised(guard)) return 1;  // the caller initialises, then releases
    unlockGuards();
    return 0;
}

extern "C" void __cxa_guard_release(uint64_t* guard) {
    __atomic_store_n(reinterpret_cast<uint8_t*>(guard), uint8_t(1), __ATOMIC_RELEASE);
    unlockGuards();
}

extern "C" void __cxa_guard_abort(uint64_t*) { unlockGuards(); }

// Without run-time type information, a shared object made by make_shared asks the
// library whether a type_info is its tag's; the library's answer drags in its exception
// tables. Nothing here has that tag's real type_info to ask with.
bool std::_Sp_make_shared_tag::_S_eq(const std::type_info&) noexcept { return false; }
