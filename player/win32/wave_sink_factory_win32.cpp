// SPDX-License-Identifier: MIT
#include "player/wave_sink_factory.h"

#include "output/wave_out_sink.h"
#include "output/win32/wave_mapper_device.h"

// Builds the sink over a new wave mapper device and returns it as a raw pointer from new.
SampleSink* makeWaveOutSink(const PcmFormat& format, DecoderControl& control) {
    return new WaveOutSink(std::make_unique<WaveMapperDevice>(), format, control.waveOutSlot);
}
