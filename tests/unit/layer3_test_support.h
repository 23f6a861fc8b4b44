// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "decoder/layer3_decoder.h"
#include "platform/memory_file.h"
#include "platform/processor_features.h"
#include "test_support.h"

// Reaches the decoder's stages and state for the unit tests.
class Layer3DecoderProbe {
public:
    explicit Layer3DecoderProbe(Layer3Decoder& decoder) : d_(decoder) {}

    BitReservoir& reservoir() { return d_.reservoir_; }
    SideInfo& sideInfo() { return d_.sideInfo_; }
    GranuleInfo& granule(int gr, int ch) { return d_.sideInfo_.granule[gr][ch]; }
    ScaleFactors& scaleFactors(int ch) { return d_.scaleFactors_[ch]; }
    float* powered() { return d_.powered_; }
    float* dequantized(int ch) { return d_.dequantized_[ch]; }
    float* stereoOut(int ch) { return d_.stereoOut_[ch]; }
    float* granuleBuffer() { return d_.granuleBuffer_; }
    int& nonzeroCount(int ch) { return d_.nonzeroCount_[ch]; }
    int& part2Start() { return d_.part2Start_; }
    int& activeSubbands() { return d_.activeSubbands_; }
    int firstChannel() const { return d_.firstChannel_; }
    int lastChannel() const { return d_.lastChannel_; }

    bool readSideInfo() { return d_.readSideInfo(); }
    void readScaleFactors(int ch, int gr) { d_.readScaleFactors(ch, gr); }
    void readLsfScaleFactors(int ch, int gr) { d_.readLsfScaleFactors(ch, gr); }
    void decodeHuffman(int ch, int gr) { d_.decodeHuffman(ch, gr); }
    void requantize(int ch, int gr) { d_.requantize(ch, gr); }
    void processStereo(int gr) { d_.processStereo(gr); }
    void antialias(int ch, int gr) { d_.antialias(ch, gr); }
    static void imdct(const Float4* in, Float4* out, int blockType) { Layer3Decoder::imdct(in, out, blockType); }

    // Puts the bytes into the reservoir and starts a granule's data at the first.
    void feed(const std::vector<uint8_t>& bytes) {
        for (uint8_t byte : bytes) d_.reservoir_.putByte(byte);
        d_.part2Start_ = d_.reservoir_.bitsRead();
    }

private:
    Layer3Decoder& d_;
};

namespace layer3_test {

// Keeps every sample per channel and counts the flushes.
class RecordingSink : public SampleSink {
public:
    void putSample(int channel, int16_t sample) override { samples[channel].push_back(sample); }
    void flush(int) override { ++flushes; }
    void discard() override {}
    void setStopping() override {}

    std::vector<int16_t> samples[2];
    int flushes = 0;
};

// Layer III header fields of a hand-made frame.
struct HeaderFields {
    int version = 1;  // 1 MPEG-1, 0 LSF
    int bitrateIndex = 9;
    int frequency = 0;  // 44.1 or 22.05 kHz
    int mode = 0;
    int modeExtension = 0;
};

inline int frameBodyBytes(const HeaderFields& f) {
    static const int kKbps[2][15] = {{0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
    static const int kHz[2][3] = {{22050, 24000, 16000}, {44100, 48000, 32000}};
    int size = 144 * kKbps[f.version][f.bitrateIndex] * 1000 / kHz[f.version][f.frequency];
    return (f.version ? size : size / 2) - 4;
}

// A Layer III frame: the header, then the body (side information first), zero-padded.
inline std::vector<uint8_t> makeFrame(const HeaderFields& f, BitWriter body) {
    body.padTo(frameBodyBytes(f));
    BitWriter frame;
    frame.put(0xFFF, 12);
    frame.put(f.version, 1);
    frame.put(1, 2);  // Layer III
    frame.put(1, 1);  // no checksum
    frame.put(f.bitrateIndex, 4);
    frame.put(f.frequency, 2);
    frame.put(0, 2);  // padding, private
    frame.put(f.mode, 2);
    frame.put(f.modeExtension, 2);
    frame.put(0, 4);
    std::vector<uint8_t> bytes = frame.bytes();
    bytes.insert(bytes.end(), body.bytes().begin(), body.bytes().end());
    return bytes;
}

// A decoder over a stream in memory, with both filters and a recording sink.
struct Layer3Rig {
    explicit Layer3Rig(std::vector<uint8_t> bytes, int channelSelect = 0)
        : stream(std::make_unique<platform::MemoryFile>(std::move(bytes))) {
        FrameChecksum* checksum = nullptr;
        headerRead = header.readHeader(stream, checksum);
        bool both = header.mode() != FrameHeader::kSingleChannel && channelSelect == 0;
        decoder = std::make_unique<Layer3Decoder>(stream, header, filter0, both ? &filter1 : nullptr,
                                                  sink, channelSelect);
    }
    Layer3Rig(const Layer3Rig&) = delete;
    Layer3Rig& operator=(const Layer3Rig&) = delete;

    // Decodes every Layer III frame to the end of the stream.
    void decodeAll() {
        FrameChecksum* checksum = nullptr;
        if (!headerRead) return;
        do {
            if (header.layer() == 3) decoder->decodeFrame();
        } while (header.readHeader(stream, checksum));
    }
    Layer3DecoderProbe probe() { return Layer3DecoderProbe(*decoder); }

    MpegStream stream;
    FrameHeader header;
    bool headerRead = false;
    PolyphaseFilter filter0{32768.0f, platform::avxUsable()};
    PolyphaseFilter filter1{32768.0f, platform::avxUsable()};
    RecordingSink sink;
    std::unique_ptr<Layer3Decoder> decoder;
};

// A decoded value q as the Huffman stage stores it: sign(q) |q|^(4/3).
inline float poweredValue(int q) {
    return std::copysign(static_cast<float>(std::pow(double(std::abs(q)), 4.0 / 3.0)), float(q));
}

inline std::string isoTablePath(const std::string& name) {
    return std::string(TARVOLY_ISO_TABLES_DIR) + "/" + name;
}

}  // namespace layer3_test
