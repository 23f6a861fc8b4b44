// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "decoder/frame_header.h"

// The header fields of a Layer III frame that decide where its tag lies.
struct Layer3Shape {
    int version;  // 1 MPEG-1, 0 LSF
    int mode;     // 3 single channel
    int bitrateIndex;
    int frequency;
    bool unprotected;  // no checksum word after the header
};

constexpr Layer3Shape kMpeg1Stereo = {1, 0, 9, 0, true};  // 128 kbit/s, 44.1 kHz: 417 bytes

// The fields of a Xing tag, with LAME's extension when lame is set.
struct XingFields {
    bool info = false;  // "Info" instead of "Xing"
    uint32_t flags = 15;
    uint32_t frames = 1000;
    uint32_t bytes = 400000;
    std::vector<uint8_t> toc = [] {
        std::vector<uint8_t> table;
        for (int i = 0; i < 100; ++i) table.push_back(uint8_t(i * 256 / 100));
        return table;
    }();
    uint32_t quality = 55;
    bool lame = false;
    std::string encoder = "LAME3.100";
    int delay = 576;
    int padding = 1234;
    // LAME's peak (2^23 is full scale) and its two ReplayGain fields.
    uint32_t peak = 0;
    uint16_t radioGain = 0;
    uint16_t audiophileGain = 0;
};

struct VbriFields {
    uint32_t frames = 100;
    uint32_t bytes = 50000;
    uint32_t scale = 2;
    int entryBytes = 2;
    uint32_t framesPerEntry = 10;
    std::vector<uint32_t> entries = {100, 200, 50, 7, 255, 1, 2, 3, 4, 5};
    bool cutTable = false;  // the frame ends inside the table
    uint32_t delay = 576;
};

// kMpeg1Stereo gives 0xFFFB9000. Nothing is masked, so a value too wide for its field spills into
// the bits above it.
inline uint32_t layer3Word(const Layer3Shape& s) {
    return 0xFFF00000u | uint32_t(s.version) << 19 | 1u << 17 | uint32_t(s.unprotected) << 16 |
           uint32_t(s.bitrateIndex) << 12 | uint32_t(s.frequency) << 10 | uint32_t(s.mode) << 6;
}

// Takes the lowest count bytes and drops what lies above them: 0x1234 with count 2 gives 12 34.
// Count must not exceed 4, since a wider shift is undefined.
inline void appendBigEndian(std::vector<uint8_t>& bytes, uint32_t value, int count = 4) {
    for (int i = count - 1; i >= 0; --i) bytes.push_back(uint8_t(value >> (8 * i)));
}

// A frame of the shape with silent side information: header, checksum word, zeros.
inline std::vector<uint8_t> layer3Frame(const Layer3Shape& shape) {
    std::vector<uint8_t> frame;
    appendBigEndian(frame, layer3Word(shape));
    // The tag goes right behind the side information: at byte 36 for MPEG-1 stereo without a
    // checksum word, at 38 with one.
    size_t side = shape.version ? (shape.mode == 3 ? 17 : 32) : (shape.mode == 3 ? 9 : 17);
    frame.resize(4 + (shape.unprotected ? 0 : 2) + side, 0);
    return frame;
}

inline void padToFrameSize(std::vector<uint8_t>& frame) {
    frame.resize(size_t(HeaderWord::of(frame.data()).frameSize()), 0);
}

inline std::vector<uint8_t> xingFrame(const Layer3Shape& shape, const XingFields& f) {
    std::vector<uint8_t> frame = layer3Frame(shape);
    for (char c : std::string(f.info ? "Info" : "Xing")) frame.push_back(uint8_t(c));
    appendBigEndian(frame, f.flags);
    if (f.flags & 1) appendBigEndian(frame, f.frames);
    if (f.flags & 2) appendBigEndian(frame, f.bytes);
    if (f.flags & 4) frame.insert(frame.end(), f.toc.begin(), f.toc.end());
    if (f.flags & 8) appendBigEndian(frame, f.quality);
    if (f.lame) {
        size_t start = frame.size();
        frame.insert(frame.end(), f.encoder.begin(), f.encoder.end());
        frame.resize(start + 11, 0);
        appendBigEndian(frame, f.peak);
        appendBigEndian(frame, f.radioGain, 2);
        appendBigEndian(frame, f.audiophileGain, 2);
        frame.resize(start + 21, 0);
        appendBigEndian(frame, uint32_t(f.delay) << 12 | uint32_t(f.padding), 3);
        frame.resize(start + 36, 0);
    }
    padToFrameSize(frame);
    return frame;
}

inline std::vector<uint8_t> vbriFrame(const VbriFields& f) {
    std::vector<uint8_t> frame = layer3Frame(kMpeg1Stereo);
    for (char c : std::string("VBRI")) frame.push_back(uint8_t(c));
    appendBigEndian(frame, 1, 2);  // version
    appendBigEndian(frame, f.delay, 2);
    appendBigEndian(frame, 75, 2);  // quality
    appendBigEndian(frame, f.bytes);
    appendBigEndian(frame, f.frames);
    appendBigEndian(frame, uint32_t(f.entries.size()), 2);
    appendBigEndian(frame, f.scale, 2);
    appendBigEndian(frame, uint32_t(f.entryBytes), 2);
    appendBigEndian(frame, f.framesPerEntry, 2);
    size_t tableStart = frame.size();
    for (uint32_t entry : f.entries) appendBigEndian(frame, entry, std::clamp(f.entryBytes, 1, 4));
    padToFrameSize(frame);
    if (f.cutTable) frame.resize(tableStart + 5);
    return frame;
}
