// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "decoder/frame_header.h"
#include "decoder/mpeg_stream.h"
#include "platform/memory_file.h"
#include "test_support.h"

// An MPEG-1 frame without checksum whose body is all zeros: silence in Layers I and
// II (every allocation 0). bytes is the whole frame's size.
struct FrameShape {
    int layer;
    int bitrateIndex;
    int frequency;  // 0 44.1 kHz, 1 48 kHz, 2 32 kHz
    int mode;       // 0 stereo ... 3 single channel
    int bytes;
};

// Frames that need no padding: 48 kHz stereo, and 32 kHz single channel.
constexpr FrameShape kLayer1Stereo = {1, 12, 1, 0, 384};  // 384 kbit/s
constexpr FrameShape kLayer2Stereo = {2, 10, 1, 0, 576};  // 192 kbit/s
constexpr FrameShape kLayer1Mono = {1, 1, 2, 3, 48};      // 32 kbit/s at 32 kHz

inline void appendFrames(BitWriter& writer, const FrameShape& shape, int count) {
    for (int i = 0; i < count; ++i) {
        size_t start = writer.bytes().size();
        writer.put(0xFFF, 12);
        writer.put(1, 1);  // MPEG-1
        writer.put(uint32_t(4 - shape.layer), 2);
        writer.put(1, 1);  // no checksum
        writer.put(uint32_t(shape.bitrateIndex), 4);
        writer.put(uint32_t(shape.frequency), 2);
        writer.put(0, 2);  // padding, private
        writer.put(uint32_t(shape.mode), 2);
        writer.put(0, 6);  // mode extension, copyright, original, emphasis
        writer.padTo(start + size_t(shape.bytes));
    }
}

// At least total bytes in which the frame that frame begins (its header, then the body
// bytes given, then zeros) repeats, cut at total: the first header of a file counts
// only where the next frame follows it. A header without a size gets zeros after it.
inline std::vector<uint8_t> repeatedFrame(std::vector<uint8_t> frame, size_t total) {
    int size = HeaderWord::of(frame.data()).frameSize();
    if (size <= 0) {
        frame.resize(std::max(total, frame.size()), 0);
        return frame;
    }
    frame.resize(size_t(size), 0);
    std::vector<uint8_t> bytes;
    while (bytes.size() < total) bytes.insert(bytes.end(), frame.begin(), frame.end());
    bytes.resize(total);
    return bytes;
}

// A stream with its first header read and measured, as the player opens a file.
// Without measuring, the counts are the estimates from the first frame.
struct OpenedStream {
    explicit OpenedStream(std::vector<uint8_t> bytes, bool measure = true)
        : OpenedStream(std::make_unique<platform::MemoryFile>(std::move(bytes)), measure) {}
    explicit OpenedStream(std::unique_ptr<platform::InputFile> file, bool measure = true)
        : stream(std::move(file)) {
        FrameChecksum* checksum = nullptr;
        opened = header.readHeader(stream, checksum);
        if (opened && measure) header.measureStream(stream);
    }
    MpegStream stream;
    FrameHeader header;
    bool opened = false;
};

// Reads every frame of a file in order and notes where each header lies.
inline std::vector<uint64_t> headerOffsets(const std::string& path) {
    MpegStream stream(path.c_str());
    FrameHeader header;
    FrameChecksum* checksum = nullptr;
    std::vector<uint64_t> offsets;
    while (header.readHeader(stream, checksum)) offsets.push_back(stream.headerOffset());
    return offsets;
}
