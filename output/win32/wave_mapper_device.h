// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <atomic>

#include "output/wave_device.h"

// The system's wave mapper. Its completion callback only marks the block done and
// releases the semaphore: a wave callback may call almost nothing, and no wave function
// at all.
class WaveMapperDevice : public WaveDevice {
public:
    WaveMapperDevice() = default;
    WaveMapperDevice(const WaveMapperDevice&) = delete;
    WaveMapperDevice& operator=(const WaveMapperDevice&) = delete;

    bool open(int channels, unsigned frequency, platform::Semaphore& completions) override;
    bool write(int block, uint8_t* data, uint32_t bytes) override;
    bool isDone(int block) const override;
    void unprepare(int block) override;
    bool isPaused() const override { return paused_; }
    void pause() override;
    void restart() override;
    void reset() override;
    bool close() override;

private:
    static constexpr int kBlocks = 3;

    static void CALLBACK onDeviceMessage(HWAVEOUT device, UINT message, DWORD_PTR instance,
                                         DWORD_PTR header, DWORD_PTR);

    HWAVEOUT device_ = nullptr;
    platform::Semaphore* completions_ = nullptr;
    WAVEHDR headers_[kBlocks] = {};
    // Set by the device's thread when it gives a block back.
    std::atomic<bool> done_[kBlocks] = {};
    std::atomic<bool> paused_{false};
};
