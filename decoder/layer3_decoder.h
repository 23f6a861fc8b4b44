// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "decoder/band_table.h"
#include "decoder/bit_reservoir.h"
#include "decoder/float4.h"
#include "decoder/frame_header.h"
#include "decoder/mpeg_stream.h"
#include "decoder/polyphase_filter.h"
#include "decoder/sample_sink.h"
#include "decoder/scale_factors.h"
#include "decoder/side_info.h"

// Decodes Layer III frames into the synthesis filters. The stages live in one file
// each, in data-flow order: side information and main data, scale factors, Huffman
// decoding, requantisation, stereo processing, inverse transform; this class's own
// file drives them per frame.
class Layer3Decoder {
public:
    static constexpr int kLines = 576;  // one granule of one channel: 32 sub-bands x 18
    static constexpr int kSubbands = 32;
    static constexpr int kTimeSlots = 18;  // time slots of a granule

    // header holds the first Layer III frame's header. filter1 is null unless both
    // channels are output. channelSelect: 0 both, 1 left, 2 right, 3 both mixed.
    Layer3Decoder(MpegStream& stream, const FrameHeader& header, PolyphaseFilter& filter0,
                  PolyphaseFilter* filter1, SampleSink& sink, int channelSelect);

    // Decodes the frame in the stream's buffer, hands its samples to the sink at once
    // and flushes it; a frame whose main data are not all at hand yields nothing, is not
    // flushed and gives false. With emit false the frame only readies what the next one
    // leans on (a seek's pre-roll): the sink gets nothing.
    bool decodeFrame(bool emit = true);
    // Only stores the frame's main data in the reservoir: a frame further back before
    // a seek's target, whose bytes the target's nearer predecessors may take.
    void storeMainData() { loadMainData(); }
    // The stream has been repositioned: forget the reservoir and the overlap.
    void seekNotify();
    // The main data later frames may reach back into: a stream that goes on in another
    // channel count goes on with them in the decoder made for it.
    struct MainData {
        BitReservoir reservoir;
        int frameStart;
    };
    MainData mainData() const { return {reservoir_, frameStart_}; }
    void continueFrom(const MainData& data) {
        reservoir_ = data.reservoir;
        frameStart_ = data.frameStart;
    }

private:
    friend class Layer3DecoderProbe;  // unit tests drive the stages one by one

    // layer3_side_info.cpp
    bool readSideInfo();
    bool readGranuleInfo(GranuleInfo& info, bool lsf);
    bool loadMainData();
    // layer3_scale_factors.cpp
    void readScaleFactors(int ch, int gr);
    void readLsfScaleFactors(int ch, int gr);
    void readLsfScaleData(int ch, int gr);
    // layer3_huffman.cpp
    void decodeHuffman(int ch, int gr);
    // layer3_requantize.cpp
    void requantize(int ch, int gr);
    // layer3_stereo.cpp
    void processStereo(int gr);
    void fillIntensityPositions(int gr, int* position, float* ratio);
    void setIntensityLine(int line, int position, int scaleIndex, float* ratio, int* positions);
    void lsfIntensityFactors(int position, int scaleIndex, int line);
    void downmix();
    // layer3_imdct.cpp
    void reorder(int ch, int gr);
    void antialias(int ch, int gr);
    void inverseTransform(int ch, int gr);
    // The inverse MDCT of four sub-bands at once: lane b of in[k] is line k of the b-th.
    static void imdct(const Float4* in, Float4* out, int blockType);
    // layer3_decoder.cpp
    void decodeGranule(int gr);
    // Sample is int16_t, or float for sinks that take the filters' output unrounded.
    template <typename Sample>
    void outputFrame(Sample* frame, Sample (*channels)[kLines], bool emit);
    template <typename Sample>
    void outputChannel(int ch, int gr, PolyphaseFilter& filter, Sample* out);

    const BandTable& bands() const;
    int mixedLongBands() const { return granules_ == 2 ? 8 : 6; }
    int outputChannels() const { return lastChannel_ - firstChannel_ + 1; }

    // The decoded values q as sign(q) |q|^(4/3), with room for one count-1 quadruple
    // past the last line.
    float powered_[kLines + 4];
    float dequantized_[2][kLines];
    float stereoOut_[2][kLines];
    float granuleBuffer_[kLines];
    // The granule's time slots for the synthesis filter, 32 sub-band values each, and
    // the second halves of the inverse transforms carried into the next granule, held
    // the same way. (Not assumed aligned: a 32-bit Windows heap block is 8-byte aligned.)
    float slots_[kLines];
    float overlap_[2][kLines];
    // A granule's samples of each output channel, and the frame's, interleaved.
    int16_t channelSamples_[2][kLines];
    int16_t frameSamples_[2 * 2 * kLines];
    float channelValues_[2][kLines];
    float frameValues_[2 * 2 * kLines];
    float intensityFactors_[2][kLines];
    int nonzeroCount_[2] = {kLines, kLines};
    // Sub-bands of the granule being output that may hold a nonzero value.
    int activeSubbands_ = 32;

    MpegStream& stream_;
    const FrameHeader& header_;
    PolyphaseFilter& filter0_;
    PolyphaseFilter* filter1_;
    SampleSink& sink_;
    int channelSelect_;

    BitReservoir reservoir_;
    SideInfo sideInfo_;
    ScaleFactors scaleFactors_[2];
    int lsfScaleBuffer_[45];
    int granules_;
    int frameStart_ = 0;
    int part2Start_ = 0;
    int channels_;
    int firstChannel_;
    int lastChannel_;  // the output channels are the decoded channels first..last
    int frequencyIndex_;
    // At the start and after a seek, until a frame's main data are all at hand: a
    // stream may start in the middle (a capture), and a seek empties the reservoir.
    bool refilling_ = true;
};
