// SPDX-License-Identifier: MIT
#include "player/wave_sink_factory.h"

#include "output/wave_out_sink.h"
#include "output/win32/wave_mapper_device.h"
#include "platform/window_message_target.h"

SampleSink* makeWaveOutSink(const PcmFormat& format, DecoderControl& control) {
    auto* window = dynamic_cast<platform::WindowMessageTarget*>(control.window);
    return new WaveOutSink(std::make_unique<WaveMapperDevice>(), format, control.waveOutSlot,
                           window ? window->window() : nullptr);
}
