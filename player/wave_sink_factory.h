// SPDX-License-Identifier: MIT
#pragma once

#include "player/decoder_control.h"

// The wave device sink of the Windows build, for DecoderControl::waveSinkFactory. It
// keeps the open device in *control.waveOutSlot until it closes it.
SampleSink* makeWaveOutSink(const PcmFormat& format, DecoderControl& control);
