// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "decoder/frame_header.h"
#include "decoder/mpeg_stream.h"
#include "decoder/sample_sink.h"
#include "platform/memory_file.h"
#include "platform/message_box.h"
#include "player/decode_thread.h"
#include "player/decoder_control.h"

// Plays arbitrary bytes as an MPEG audio file through the decode thread's frame loop
// (every layer) into a sink that discards. The first byte also chooses the channel
// selection and an optional seek before the first frame, so that the fuzzer reaches
// those paths; it stays part of the file.
namespace fuzz {

class DiscardingSink : public SampleSink {
public:
    void putSample(int, int16_t) override {}
    void flush(int) override {}
    void discard() override {}
    void setStopping() override {}
};

inline SampleSink* makeDiscardingSink(const PcmFormat&, DecoderControl&) { return new DiscardingSink; }

inline void decodeBytes(const uint8_t* data, size_t size) {
    if (size == 0) return;
    platform::setMessageBoxHandler([](const platform::MessageBoxRequest&) { return int(platform::kAnswerOk); });
    const uint8_t options = data[0] ^ 0xFF;  // a file's leading sync byte means "no options"
    MpegStream stream(std::make_unique<platform::MemoryFile>(std::vector<uint8_t>(data, data + size)));
    FrameHeader header;
    FrameChecksum* checksum = nullptr;
    if (!header.readHeader(stream, checksum)) return;
    header.measureStream(stream);
    DecoderControl control;
    control.stream = &stream;
    control.header = &header;
    control.channelSelect = options & 3;
    if (options & 4) control.seekAsked = DecoderControl::seekRequestOf(1, int32_t(options >> 3));
    control.waveSinkFactory = makeDiscardingSink;
    DecodeThreadProc(&control);
}

}  // namespace fuzz
