// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// What the player's window needs of the wave device a playback has open: pause,
// restart and reset it while the decode thread plays into it, and set its volume.
class WaveOutput {
public:
    // The device's own volume: kFullVolume leaves every sample as the decoder made it.
    static constexpr uint16_t kFullVolume = 0xFFFF;

    virtual ~WaveOutput() = default;
    virtual void pause() = 0;
    virtual void restart() = 0;
    virtual void reset() = 0;
    // False while buffers are still playing (reset first).
    virtual bool close() = 0;
    // Scales what the device plays, from 0 (silence) to kFullVolume, at once: samples
    // already queued are heard at the new level.
    virtual void setVolume(uint16_t level) = 0;
};
