// SPDX-License-Identifier: MIT
#include "player/replay_gain_policy.h"

#include <optional>

#include "decoder/vbr_tag.h"

namespace {

// 10^(db/20), computed here: the C library's pow would add 13 KB to Tarvoly.exe. e^y
// is 2^n e^r with |r| below ln 2 / 2, where a short series is exact to double precision.
float linearOf(float db) {
    constexpr double kLn10Over20 = 0.11512925464970228;
    constexpr double kLn2 = 0.6931471805599453;
    double y = db * kLn10Over20;
    int n = int(y / kLn2 + (y < 0 ? -0.5 : 0.5));
    double r = y - n * kLn2;
    double term = 1, sum = 1;
    for (int k = 1; k < 18; ++k) {
        term *= r / k;
        sum += term;
    }
    for (; n > 0; --n) sum *= 2;
    for (; n < 0; ++n) sum /= 2;
    return float(sum);
}

}  // namespace

float ReplayGainPolicy::linearGain(const ReplayGain& gain) const {
    if (mode == Mode::kOff) return 1.0f;
    bool album = mode == Mode::kAlbum;
    std::optional<float> db = album ? gain.albumGain : gain.trackGain;
    std::optional<float> peak = album ? gain.albumPeak : gain.trackPeak;
    if (!db) db = album ? gain.trackGain : gain.albumGain;
    if (!peak) peak = album ? gain.trackPeak : gain.albumPeak;
    if (!db) return linearOf(untaggedDb);
    float linear = linearOf(*db + preampDb);
    if (preventClipping && peak && *peak > 0.0f && linear * *peak > 1.0f) linear = 1.0f / *peak;
    return linear;
}

void addEncoderGains(const FrameHeader& header, ReplayGain& gain) {
    const VbrTag* tag = header.tag();
    if (!tag || !tag->hasLame()) return;
    ReplayGain encoder;
    encoder.trackGain = tag->radioGain();
    encoder.albumGain = tag->audiophileGain();
    if (std::optional<float> peak = tag->peak())
        encoder.trackPeak = encoder.albumPeak = ReplayGain::plausiblePeak(*peak);
    gain.fillFrom(encoder);
}
