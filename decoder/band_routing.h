// SPDX-License-Identifier: MIT
#pragma once

#include "decoder/polyphase_filter.h"

// Passes the two values of a sub-band of a two-channel frame to the filters. The
// thread asks for both channels (0), the left (1) or the right (2): channel 0 goes to
// filter 0, channel 1 to filter 1, or to filter 0 when the right one plays alone. Any
// other selection plays the right channel alone, and "both" without a second filter
// the left. A channel that carries no bits passes nothing.
inline void routeStereo(int channelSelect, PolyphaseFilter* filter0, PolyphaseFilter* filter1,
                        int subband, bool coded0, float value0, bool coded1, float value1) {
    bool both = channelSelect == 0 && filter1;
    bool leftOnly = channelSelect == 1 || (channelSelect == 0 && !filter1);
    bool rightOnly = !both && !leftOnly;
    if (coded0 && !rightOnly) filter0->inputSample(value0, subband);
    if (coded1 && !leftOnly) (both ? filter1 : filter0)->inputSample(value1, subband);
}
