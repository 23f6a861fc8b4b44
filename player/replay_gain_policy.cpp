// SPDX-License-Identifier: MIT
#include "player/replay_gain_policy.h"

#include <cmath>
#include <optional>

#include "decoder/vbr_tag.h"

float ReplayGainPolicy::linearGain(const ReplayGain& gain) const {
    if (mode == Mode::kOff) return 1.0f;
    bool album = mode == Mode::kAlbum;
    std::optional<float> db = album ? gain.albumGain : gain.trackGain;
    std::optional<float> peak = album ? gain.albumPeak : gain.trackPeak;
    if (!db) db = album ? gain.trackGain : gain.albumGain;
    if (!peak) peak = album ? gain.trackPeak : gain.albumPeak;
    if (!db) return untaggedDb == 0.0f ? 1.0f : std::pow(10.0f, untaggedDb / 20.0f);
    float linear = std::pow(10.0f, (*db + preampDb) / 20.0f);
    if (preventClipping && peak && *peak > 0.0f && linear * *peak > 1.0f) linear = 1.0f / *peak;
    return linear;
}

void addEncoderGains(const FrameHeader& header, ReplayGain& gain) {
    const VbrTag* tag = header.tag();
    if (!tag || !tag->hasLame()) return;
    ReplayGain encoder;
    encoder.trackGain = tag->radioGain();
    encoder.albumGain = tag->audiophileGain();
    encoder.trackPeak = encoder.albumPeak = tag->peak();
    gain.fillFrom(encoder);
}
