// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "output/wave_device.h"

// A wave device that records what it is asked to do. It plays every written block at
// once unless paused; a block's bytes are taken when it has played, so a block that
// is refilled while queued shows up in what was played. Misbehaving devices: one that
// refuses writes, one that holds its blocks until restarted (never, by itself; reset
// still gives them back), one that plays each block lateMs after it was written, and
// one that is gone (unplugged): it neither opens nor takes nor plays a block, though a
// reset still gives its blocks back, until the test brings it back.
class FakeWaveDevice : public WaveDevice {
public:
    struct Record {
        std::vector<std::string> events;
        std::vector<uint8_t> played;
        int misuses = 0;  // blocks unprepared or rewritten while still queued
        bool openFails = false;
        bool writesFail = false;
        bool holdsBlocks = false;
        bool gone = false;
        int lateMs = 0;
        // How far into what it holds the device says it has played, since it was opened
        // or reset (a test may change it while the device plays); kOwnCount: the
        // blocks it has played.
        static constexpr int64_t kOwnCount = -1;
        std::shared_ptr<std::atomic<int64_t>> position =
            std::make_shared<std::atomic<int64_t>>(kOwnCount);
        std::vector<uint16_t> volumes;  // every level set, in order
    };

    explicit FakeWaveDevice(Record& record) : record_(record) {}

    bool open(int channels, unsigned frequency) override {
        std::lock_guard<std::mutex> lock(mutex_);
        log("open " + std::to_string(channels) + " " + std::to_string(frequency));
        holding_ = record_.holdsBlocks;
        lateMs_ = record_.lateMs;
        paused_ = false;
        playedBytes_ = 0;
        return !record_.openFails && !record_.gone;
    }
    bool write(int block, uint8_t* data, uint32_t bytes) override {
        std::lock_guard<std::mutex> lock(mutex_);
        log("write " + std::to_string(block) + " " + std::to_string(bytes));
        if (record_.writesFail || record_.gone) return false;
        if (isQueued(block)) ++record_.misuses;
        blocks_[block] = {data, bytes, false, Clock::now() + std::chrono::milliseconds(lateMs_)};
        queue_.push_back(block);
        if (!paused_ && !holding_ && !lateMs_) playQueued(true);
        return true;
    }
    bool isDone(int block) const override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (lateMs_ && !paused_) playDue();
        return blocks_[block].done;
    }
    bool waitForProgress(uint32_t waitMs) override {
        std::unique_lock<std::mutex> lock(mutex_);
        auto progressed = [this] {
            if (lateMs_ && !paused_) playDue();
            return progress_;
        };
        bool result = changed_.wait_for(lock, std::chrono::milliseconds(waitMs), progressed);
        progress_ = false;
        return result;
    }
    void unprepare(int block) override {
        std::lock_guard<std::mutex> lock(mutex_);
        log("unprepare " + std::to_string(block));
        if (!blocks_[block].done) ++record_.misuses;
    }
    bool isPaused() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return paused_;
    }
    void pause() override {
        std::lock_guard<std::mutex> lock(mutex_);
        log("pause");
        paused_ = true;
    }
    void restart() override {
        std::lock_guard<std::mutex> lock(mutex_);
        log("restart");
        paused_ = holding_ = false;
        if (!record_.gone) playQueued(true);
    }
    void reset() override {
        std::lock_guard<std::mutex> lock(mutex_);
        log("reset");
        playQueued(false);
        playedBytes_ = 0;
    }
    bool playedBytes(uint32_t& bytes) const override {
        std::lock_guard<std::mutex> lock(mutex_);
        int64_t position = *record_.position;
        bytes = position == Record::kOwnCount ? playedBytes_ : uint32_t(position);
        return true;
    }
    bool close() override {
        std::lock_guard<std::mutex> lock(mutex_);
        log("close");
        return queue_.empty();
    }
    void setVolume(uint16_t level) override {
        std::lock_guard<std::mutex> lock(mutex_);
        record_.volumes.push_back(level);
    }

private:
    using Clock = std::chrono::steady_clock;
    struct Block {
        const uint8_t* data = nullptr;
        uint32_t bytes = 0;
        bool done = false;
        Clock::time_point due;
    };

    void log(std::string event) { record_.events.push_back(std::move(event)); }
    bool isQueued(int block) const {
        for (int queued : queue_) {
            if (queued == block) return true;
        }
        return false;
    }
    // Finishes every queued block in order, keeping its sound unless it is dropped.
    void playQueued(bool keepSound) {
        while (!queue_.empty()) playFront(keepSound);
    }
    void playFront(bool keepSound) const {
        Block& b = blocks_[queue_.front()];
        if (keepSound) record_.played.insert(record_.played.end(), b.data, b.data + b.bytes);
        if (keepSound) playedBytes_ += b.bytes;
        b.done = true;
        progress_ = true;
        changed_.notify_all();
        queue_.pop_front();
    }
    // A late device: the blocks whose time has come.
    void playDue() const {
        while (!record_.gone && !queue_.empty() && blocks_[queue_.front()].due <= Clock::now())
            playFront(true);
    }

    // isDone plays what a late device has due, so the queue changes in const calls.
    Record& record_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable bool progress_ = false;
    mutable Block blocks_[3];
    mutable std::deque<int> queue_;
    mutable uint32_t playedBytes_ = 0;
    bool paused_ = false;
    bool holding_ = false;
    int lateMs_ = 0;
};
