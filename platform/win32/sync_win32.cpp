// SPDX-License-Identifier: MIT
#include <windows.h>

#include <algorithm>

#include "platform/mutex.h"
#include "platform/semaphore.h"
#include "platform/thread.h"

namespace platform {

// Builds the locks, threads and clock on Windows kernel objects, with each Impl closing its
// handle. A started thread owns a heap copy of its routine and is counted in threadsRunning until
// that copy is gone. The Thread object keeps only the handle, for waiting, the exit code and the
// priority.
struct Mutex::Impl {
    HANDLE handle = CreateMutexW(nullptr, FALSE, nullptr);
    ~Impl() { CloseHandle(handle); }
};
Mutex::Mutex() : impl_(std::make_unique<Impl>()) {}
Mutex::~Mutex() = default;
void Mutex::lock() { WaitForSingleObject(impl_->handle, INFINITE); }
bool Mutex::tryLockFor(uint32_t timeoutMs) {
    DWORD result = WaitForSingleObject(impl_->handle, timeoutMs);
    // An abandoned mutex, whose holder ended without unlocking, still passes to the waiter, so it
    // counts as taken.
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}
void Mutex::unlock() { ReleaseMutex(impl_->handle); }

struct Semaphore::Impl {
    HANDLE handle;
    ~Impl() { CloseHandle(handle); }
};
Semaphore::Semaphore(long initialCount, long maximumCount)
    : impl_(new Impl{CreateSemaphoreA(nullptr, initialCount, maximumCount, nullptr)}) {}
Semaphore::~Semaphore() = default;
bool Semaphore::release() { return ReleaseSemaphore(impl_->handle, 1, nullptr) != 0; }
bool Semaphore::wait(uint32_t timeoutMs) {
    return WaitForSingleObject(impl_->handle, timeoutMs) == WAIT_OBJECT_0;
}

struct Thread::Impl {
    HANDLE handle = nullptr;
    ~Impl() {
        if (handle) CloseHandle(handle);
    }
};

namespace {
volatile LONG threadsRunning = 0;

// The thread's own copy of its routine, which it deletes when the routine returns
// (what it captured may close devices as it goes).
DWORD WINAPI runRoutine(void* routine) {
    std::unique_ptr<std::function<int()>> owned(static_cast<std::function<int()>*>(routine));
    DWORD code = static_cast<DWORD>((*owned)());
    // Destroyed before the count goes down, so that threadsEndWithin cannot report the end while
    // captured objects are still being torn down.
    owned.reset();
    InterlockedDecrement(&threadsRunning);
    return code;
}
}  // namespace

Thread::Thread() : impl_(std::make_shared<Impl>()) {}
// Closing the handle leaves the thread running.
Thread::~Thread() = default;

bool Thread::start(Routine routine, void* argument) {
    return start([routine, argument] { return routine(argument); });
}

bool Thread::start(std::function<int()> routine) {
    impl_ = std::make_shared<Impl>();  // closes the handle of a thread started before
    auto* owned = new std::function<int()>(std::move(routine));
    // Counted before the thread exists: a short routine could otherwise count down first, and
    // runningThreads would turn -1 into a huge size_t.
    InterlockedIncrement(&threadsRunning);
    impl_->handle = CreateThread(nullptr, 0, &runRoutine, owned, 0, nullptr);
    if (!impl_->handle) {
        // No thread took over the routine or its count, so both are undone here.
        InterlockedDecrement(&threadsRunning);
        delete owned;
    }
    return impl_->handle != nullptr;
}

bool Thread::waitFor(uint32_t timeoutMs) {
    // Before any start, or after a failed one, the handle is null: the wait fails and the answer
    // is false.
    return WaitForSingleObject(impl_->handle, timeoutMs) == WAIT_OBJECT_0;
}

int Thread::exitCode() const {
    DWORD code = 0;
    // For a thread still running this gives 259 (STILL_ACTIVE), which a routine could also return,
    // hence the wait beforehand.
    GetExitCodeThread(impl_->handle, &code);
    return static_cast<int>(code);
}

void Thread::setPriority(int level) {
    if (impl_->handle) SetThreadPriority(impl_->handle, std::clamp(level, -2, 2));
}

size_t runningThreads() { return size_t(threadsRunning); }

void sleepMs(uint32_t milliseconds) { Sleep(milliseconds); }

// The tick count advances in steps of roughly 10 to 16 ms, so shorter spans may measure as 0.
uint32_t clockMs() { return GetTickCount(); }

}  // namespace platform
