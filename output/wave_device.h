// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "output/wave_output.h"

// The sound device a WaveOutSink plays through: the system's wave mapper, or a
// recording fake in tests. Blocks are named by a small number the sink gives them.
class WaveDevice : public WaveOutput {
public:
    // Opens the device for 16-bit PCM; false when no device plays the format. A closed
    // device may be opened again.
    virtual bool open(int channels, unsigned frequency) = 0;
    // Queues a block for playing; false when the device refuses it. Its bytes must stay
    // untouched until it is done.
    virtual bool write(int block, uint8_t* data, uint32_t bytes) = 0;
    // True once the device has played (or, on reset, given back) the written block.
    virtual bool isDone(int block) const = 0;
    // Waits up to waitMs for the device to give a block back; true when it gave one
    // back meanwhile (look at the blocks again either way).
    virtual bool waitForProgress(uint32_t waitMs) = 0;
    // Ends the device's hold on a done block.
    virtual void unprepare(int block) = 0;
    // True between pause and restart: a paused device plays nothing, however long.
    virtual bool isPaused() const = 0;
    // Bytes played since the device was opened or last reset (they wrap at 4 GB); false
    // when it cannot tell.
    virtual bool playedBytes(uint32_t& bytes) const = 0;
};
