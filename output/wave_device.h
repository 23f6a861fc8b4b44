// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "output/wave_output.h"
#include "platform/semaphore.h"

// The sound device a WaveOutSink plays through: the system's wave mapper, or a
// recording fake in tests. Blocks are named by a small number the sink gives them.
class WaveDevice : public WaveOutput {
public:
    // Opens the device for 16-bit PCM; every block it has played releases completions once.
    virtual bool open(int channels, unsigned frequency, platform::Semaphore& completions) = 0;
    // Queues a block for playing; false when the device refuses it. Its bytes must stay
    // untouched until it is done.
    virtual bool write(int block, uint8_t* data, uint32_t bytes) = 0;
    // True once the device has played (or, on reset, given back) the written block.
    virtual bool isDone(int block) const = 0;
    // Ends the device's hold on a done block.
    virtual void unprepare(int block) = 0;
    // True between pause and restart: a paused device plays nothing, however long.
    virtual bool isPaused() const = 0;
};
