// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/message_target.h"
#include "platform/mutex.h"
#include "platform/semaphore.h"
#include "player/mci_device_closed.h"
#include "player/mci_sender.h"

// What the main thread and the worker thread of one media share. Both own it, so that
// a worker the main thread has let go keeps what it uses. Requests go one way through
// atomic flags and a wake-up, results the other way by message; the mutexes are held
// only to copy a few fields, never across a media-control command or a wait.
class MciControl {
public:
    struct Error {
        std::string text;  // the interface's description
        std::string caption;
    };

    MciControl(std::unique_ptr<MciSender> sender, uint32_t run,
               std::shared_ptr<platform::MessageTarget> window, void* notifyWindow)
        : sender(std::move(sender)), run(run), notifyWindow(notifyWindow),
          window_(std::move(window)) {}

    // Set before the worker starts, then read-only.
    const std::unique_ptr<MciSender> sender;  // the worker's alone
    const uint32_t run;                       // lParam of every message posted
    void* const notifyWindow;                 // gets the interface's notifications
    std::string name;
    // The devices of earlier media that were not closed yet; the last is the newest.
    std::vector<std::shared_ptr<MciDeviceClosed>> earlierDevices;
    std::shared_ptr<MciDeviceClosed> deviceClosed = std::make_shared<MciDeviceClosed>();
    // How long the newest of them is waited for.
    uint32_t earlierDeviceWaitMs = 5000;

    // ---- main thread to worker ----
    std::atomic<bool> stopRequest{false};
    std::atomic<bool> playRequest{false};
    std::atomic<bool> pauseWanted{false};
    // The player's volume in percent; devices open at 100.
    std::atomic<int> volumeWanted{100};
    // A notification of a successful end for this device has arrived.
    std::atomic<bool> endNotified{false};
    void requestSeek(int32_t target, uint32_t number) {
        {
            platform::MutexLock lock(seekMutex_);
            seekTarget_ = target;
            seekNumber_ = number;
            seekRequest_ = true;
        }
        wake();
    }
    bool takeSeek(int32_t& target, uint32_t& number) {
        platform::MutexLock lock(seekMutex_);
        if (!seekRequest_) return false;
        seekRequest_ = false;
        target = seekTarget_;
        number = seekNumber_;
        return true;
    }
    void wake() { wake_.release(); }
    // Worker: waits up to timeoutMs for a request; a wake-up that came meanwhile
    // returns at once.
    void waitForRequest(uint32_t timeoutMs) { wake_.wait(timeoutMs); }

    // ---- worker to main thread ----
    // The device the open answered with (0: none); its notifications carry it.
    std::atomic<uint32_t> deviceId{0};
    void setLength(uint32_t length) { length_ = length; }
    uint32_t length() const { return length_; }
    void setError(Error error) {
        platform::MutexLock lock(resultMutex_);
        error_ = std::move(error);
    }
    Error error() {
        platform::MutexLock lock(resultMutex_);
        return error_;
    }
    // Posts with this run in lParam, unless the main thread has let the worker go.
    void post(uint32_t message, uintptr_t wParam) {
        platform::MutexLock lock(windowMutex_);
        if (window_) window_->post(message, wParam, intptr_t(run));
    }
    // Main thread: nothing is posted from now on (posting never blocks, so this waits
    // for no command).
    void detach() {
        platform::MutexLock lock(windowMutex_);
        window_.reset();
    }

private:
    platform::Semaphore wake_{0, 1};
    platform::Mutex seekMutex_;
    int32_t seekTarget_ = 0;
    uint32_t seekNumber_ = 0;
    bool seekRequest_ = false;
    std::atomic<uint32_t> length_{0};
    platform::Mutex resultMutex_;
    Error error_;
    platform::Mutex windowMutex_;
    std::shared_ptr<platform::MessageTarget> window_;
};
