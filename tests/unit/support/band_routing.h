// SPDX-License-Identifier: MIT
#pragma once

#include "support/subband_input_filter.h"

// Passes the two values of a sub-band of a two-channel frame to the filters. The
// thread asks for both channels (0), the left (1) or the right (2): channel 0 goes to
// filter 0, channel 1 to filter 1, or to filter 0 when the right one plays alone. Any
// other selection plays the right channel alone, and "both" without a second filter
// the left. A channel that carries no bits has the value 0, which is what the filter
// holds for a sub-band nobody sets, so no branch depends on the allocation.
inline void routeStereo(int channelSelect, SubbandInputFilter* filter0, SubbandInputFilter* filter1,
                        int subband, float value0, float value1) {
    if (channelSelect == 0 && filter1) {
        filter0->inputSample(value0, subband);
        filter1->inputSample(value1, subband);
    } else {
        bool leftOnly = channelSelect == 0 || channelSelect == 1;
        filter0->inputSample(leftOnly ? value0 : value1, subband);
    }
}
