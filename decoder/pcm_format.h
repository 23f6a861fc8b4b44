// SPDX-License-Identifier: MIT
#pragma once

// What a sink needs to know of the samples it receives: their rate, how many channels
// come interleaved, and how many samples per channel one frame yields (the first frame's).
struct PcmFormat {
    unsigned frequency = 0;
    int channels = 0;
    int samplesPerFrame = 0;
};
