// SPDX-License-Identifier: MIT
#pragma once

// What the player's window needs of the wave device a playback has open: pause,
// restart and reset it while the decode thread plays into it.
class WaveOutput {
public:
    virtual ~WaveOutput() = default;
    virtual void pause() = 0;
    virtual void restart() = 0;
    virtual void reset() = 0;
    // False while buffers are still playing (reset first).
    virtual bool close() = 0;
};
