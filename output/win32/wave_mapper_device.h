// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <atomic>

#include "output/wave_device.h"

// The system's wave mapper. The device signals an event whenever it gives a block back
// (no callback runs in our process on the device's thread); a block's own done flag
// says which.
class WaveMapperDevice : public WaveDevice {
public:
    WaveMapperDevice();
    ~WaveMapperDevice() override;
    WaveMapperDevice(const WaveMapperDevice&) = delete;
    WaveMapperDevice& operator=(const WaveMapperDevice&) = delete;

    bool open(int channels, unsigned frequency) override;
    bool write(int block, uint8_t* data, uint32_t bytes) override;
    bool isDone(int block) const override;
    bool waitForProgress(uint32_t waitMs) override;
    void unprepare(int block) override;
    bool isPaused() const override { return paused_; }
    bool playedBytes(uint32_t& bytes) const override;
    void pause() override;
    void restart() override;
    void reset() override;
    bool close() override;
    void setVolume(uint16_t level) override;

private:
    static constexpr int kBlocks = 3;

    HWAVEOUT device_ = nullptr;
    HANDLE progress_ = nullptr;  // manual reset, set by the device
    WAVEHDR headers_[kBlocks] = {};
    std::atomic<bool> paused_{false};
    DWORD blockAlign_ = 0;
};
