// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "decoder/layer12_tables.h"

// A Layer II channel's three scale factors, one for each part of the frame, as its
// selection (scfsi) gives them: all three, the first for two parts, one for all, or the
// last for two. readIndex() gives the next 6-bit index from the frame.
template <class ReadIndex>
void readLayer2Scalefactors(int scfsi, float (&scalefactor)[3], ReadIndex readIndex) {
    auto next = [&readIndex] { return kScaleFactors[readIndex() & 63]; };
    const float first = next();
    switch (scfsi) {
    case 0:
        scalefactor[0] = first;
        scalefactor[1] = next();
        scalefactor[2] = next();
        break;
    case 1:
        scalefactor[0] = scalefactor[1] = first;
        scalefactor[2] = next();
        break;
    case 2:
        scalefactor[0] = scalefactor[1] = scalefactor[2] = first;
        break;
    default:
        scalefactor[0] = first;
        scalefactor[1] = scalefactor[2] = next();
        break;
    }
}
