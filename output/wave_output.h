// SPDX-License-Identifier: MIT
#pragma once

// What the player's window needs of the wave device a playback has open: pause,
// restart and reset it from the main thread while the decode thread plays into it.
class WaveOutput {
public:
    virtual ~WaveOutput() = default;
    virtual void pause() = 0;
    virtual void restart() = 0;
    virtual void reset() = 0;
    // False while buffers are still playing (reset first). The shell closes the device
    // itself only when it had to end the decode thread by force.
    virtual bool close() = 0;
};
