// SPDX-License-Identifier: MIT
// The frame driver: main data, then per granule the coded channels through Huffman
// decoding and requantisation, stereo processing, and the hybrid synthesis of each
// output channel into its polyphase filter.
#include "decoder/layer3_decoder.h"

#include <algorithm>

#include "decoder/layer3_tables.h"

namespace {

constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kMixed = 3;
constexpr int kFlushTarget = 1;  // standard output, where a raw sink writes

}  // namespace

Layer3Decoder::Layer3Decoder(MpegStream& stream, const FrameHeader& header, PolyphaseFilter& filter0,
                             PolyphaseFilter* filter1, SampleSink& sink, int channelSelect)
    : stream_(stream),
      header_(header),
      filter0_(filter0),
      filter1_(filter1),
      sink_(sink),
      channelSelect_(channelSelect),
      granules_(header.version() == 1 ? 2 : 1),
      channels_(header.mode() == FrameHeader::kSingleChannel ? 1 : 2),
      frequencyIndex_(header.sampleFrequency() + (header.version() == 1 ? 3 : 0)) {
    firstChannel_ = 0;
    lastChannel_ = 0;
    if (channels_ == 2) {
        if (channelSelect == kRight) firstChannel_ = lastChannel_ = 1;
        else if (channelSelect != kLeft && channelSelect != kMixed) lastChannel_ = 1;
    }
    std::fill(&overlap_[0][0], &overlap_[0][0] + 2 * kLines, 0.0f);
}

const BandTable& Layer3Decoder::bands() const { return kBandTables[frequencyIndex_]; }

void Layer3Decoder::seekNotify() {
    frameStart_ = 0;
    std::fill(&overlap_[0][0], &overlap_[0][0] + 2 * kLines, 0.0f);
    reservoir_ = BitReservoir();
}

void Layer3Decoder::decodeFrame() {
    if (!loadMainData()) return;
    for (int gr = 0; gr < granules_; ++gr) decodeGranule(gr);
    sink_.flush(kFlushTarget);
}

void Layer3Decoder::decodeGranule(int gr) {
    for (int ch = 0; ch < channels_; ++ch) {
        part2Start_ = reservoir_.bitsRead();
        if (granules_ == 2) readScaleFactors(ch, gr);
        else readLsfScaleFactors(ch, gr);
        decodeHuffman(ch, gr);
        requantize(ch, gr);
    }
    processStereo(gr);
    if (channelSelect_ == kMixed && channels_ == 2) downmix();
    for (int ch = firstChannel_; ch <= lastChannel_; ++ch) outputChannel(ch, gr);
}

void Layer3Decoder::outputChannel(int ch, int gr) {
    PolyphaseFilter* filter = ch != 0 && channelSelect_ != kRight ? filter1_ : &filter0_;
    if (!filter) return;

    // Lines above every channel's decoded values are zero after stereo processing;
    // a short block's reordering keeps each line within its band.
    int extent = *std::max_element(nonzeroCount_, nonzeroCount_ + channels_);
    if (sideInfo_.granule[gr][ch].shortBlock()) {
        const uint16_t* shortBands = bands().shortBands;
        int band = 0;
        while (3 * shortBands[band + 1] < extent) ++band;
        extent = 3 * shortBands[band + 1];
    }
    activeSubbands_ = (extent + 17) / 18;

    reorder(ch, gr);
    antialias(ch, gr);
    inverseTransform(ch, gr);
    for (int sb = 1; sb < 32; sb += 2)
        for (int k = 1; k < 18; k += 2) granuleBuffer_[18 * sb + k] = -granuleBuffer_[18 * sb + k];
    for (int k = 0; k < 18; ++k) {
        for (int sb = 0; sb < 32; ++sb) filter->inputSample(granuleBuffer_[18 * sb + k], sb);
        filter->computeSamples(sink_);
    }
}
