// SPDX-License-Identifier: MIT
#pragma once

#include "decoder/frame_header.h"
#include "tags/replay_gain.h"

// How a file's ReplayGain becomes the linear gain the decoder multiplies its output
// by: the gain of the mode (the other kind's when the file lacks it), the pre-amp on
// top of a file's own gain, a fixed gain for a file that has none, and, unless it is
// switched off, a gain lowered so that the file's peak stays at full scale.
struct ReplayGainPolicy {
    enum class Mode { kOff, kTrack, kAlbum };

    Mode mode = Mode::kOff;
    float preampDb = 0.0f;
    float untaggedDb = 0.0f;
    bool preventClipping = true;

    // 1 exactly when nothing changes the level (Off, or an untagged file at 0 dB).
    float linearGain(const ReplayGain& gain) const;
};

// The gains LAME's tag gives (radio as the track's, audiophile as the album's, its
// peak for both), taken where the file's tags give none: a tagger's values come from
// an analysis of the finished file, LAME's from before it was encoded.
void addEncoderGains(const FrameHeader& header, ReplayGain& gain);
