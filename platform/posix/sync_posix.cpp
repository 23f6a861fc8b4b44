// SPDX-License-Identifier: MIT
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/mutex.h"
#include "platform/semaphore.h"
#include "platform/thread.h"

namespace platform {

// Builds the platform's mutex, semaphore, thread and clock on the C++ standard library. Semaphore
// and Thread keep their state under a mutex and wait on a condition variable, without a deadline
// when asked for kWaitForever. A thread and its Thread object share one Impl: start makes it, the
// thread leaves its exit code there and sets done, and waitFor sees done and joins.
struct Mutex::Impl {
    std::recursive_mutex mutex;
};
Mutex::Mutex() : impl_(std::make_unique<Impl>()) {}
Mutex::~Mutex() = default;
void Mutex::lock() { impl_->mutex.lock(); }
// Polled: ThreadSanitizer does not follow the C library's timed lock.
bool Mutex::tryLockFor(uint32_t timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Tried before the clock is read, so a timeout of 0 still makes one attempt.
    while (!impl_->mutex.try_lock()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
void Mutex::unlock() { impl_->mutex.unlock(); }

struct Semaphore::Impl {
    std::mutex mutex;
    std::condition_variable changed;
    long count;
    long maximum;
};
Semaphore::Semaphore(long initialCount, long maximumCount)
    : impl_(new Impl{{}, {}, initialCount, maximumCount}) {}
Semaphore::~Semaphore() = default;

bool Semaphore::release() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // At the maximum the count stays as it is and no waiter is woken.
    if (impl_->count >= impl_->maximum) return false;
    ++impl_->count;
    impl_->changed.notify_one();
    return true;
}

bool Semaphore::wait(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    // Checked under the lock before and after sleeping: an earlier release is not missed, and a
    // false wakeup takes nothing.
    auto available = [this] { return impl_->count > 0; };
    if (timeoutMs == kWaitForever) {
        impl_->changed.wait(lock, available);
    } else if (!impl_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), available)) {
        return false;
    }
    --impl_->count;
    return true;
}

namespace {
std::atomic<size_t> threadsRunning{0};
}  // namespace

struct Thread::Impl {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = true;  // no thread, or it has ended
    int exitCode = 0;
};
Thread::Thread() : impl_(std::make_shared<Impl>()) {}
Thread::~Thread() {
    // Destroying a std::thread that is still joinable would end the program.
    if (impl_->thread.joinable()) impl_->thread.detach();
}

bool Thread::start(Routine routine, void* argument) {
    return start([routine, argument] { return routine(argument); });
}

// The thread shares its record with this object, which may go first; a thread started
// before it keeps the record it had.
bool Thread::start(std::function<int()> routine) {
    if (impl_->thread.joinable()) impl_->thread.detach();
    impl_ = std::make_shared<Impl>();
    std::shared_ptr<Impl> impl = impl_;
    impl->done = false;
    // Counted before the thread exists, so runningThreads includes it as soon as start returns.
    ++threadsRunning;
    impl->thread = std::thread([impl, routine = std::move(routine)]() mutable {
        int code = routine();
        routine = nullptr;  // what it captured may close devices as it goes
        // Lowered before done is set: when waitFor returns true, this thread is no longer counted.
        --threadsRunning;
        std::lock_guard<std::mutex> lock(impl->mutex);
        impl->exitCode = code;
        impl->done = true;
        impl->ended.notify_all();
    });
    return true;
}

bool Thread::waitFor(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    auto done = [this] { return impl_->done; };
    if (timeoutMs == kWaitForever) {
        impl_->ended.wait(lock, done);
    } else if (!impl_->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), done)) {
        return false;
    }
    lock.unlock();
    // Only the first successful wait joins; later ones, or one before any start, just return true.
    if (impl_->thread.joinable()) impl_->thread.join();
    return true;
}

// Takes no lock, so read it after waitFor has returned true.
int Thread::exitCode() const { return impl_->exitCode; }

void Thread::setPriority(int) {}

size_t runningThreads() { return threadsRunning; }

void sleepMs(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Wraps after 2^32 ms, about 49.7 days. Unsigned subtraction still gives the time passed: from
// 4294967290 to 4 is 10 ms.
uint32_t clockMs() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace platform
