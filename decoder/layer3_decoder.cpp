// SPDX-License-Identifier: MIT
// The frame driver: main data, then per granule the coded channels through Huffman
// decoding and requantisation, stereo processing, and the hybrid synthesis of each
// output channel into its polyphase filter.
#include "decoder/layer3_decoder.h"

#include <algorithm>

#include "decoder/layer3_tables.h"
#include "decoder/sample_conversion.h"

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
      frequencyIndex_(header.frequencyIndex()) {
    firstChannel_ = 0;
    lastChannel_ = 0;
    if (channels_ == 2) {
        if (channelSelect == kRight) firstChannel_ = lastChannel_ = 1;
        else if (channelSelect != kLeft && channelSelect != kMixed && filter1) lastChannel_ = 1;
    }
    std::fill(&overlap_[0][0], &overlap_[0][0] + 2 * kLines, 0.0f);
}

const BandTable& Layer3Decoder::bands() const { return kBandTables[frequencyIndex_]; }

void Layer3Decoder::seekNotify() {
    frameStart_ = 0;
    refilling_ = true;
    std::fill(&overlap_[0][0], &overlap_[0][0] + 2 * kLines, 0.0f);
    reservoir_ = BitReservoir();
}

bool Layer3Decoder::decodeFrame(bool emit) {
    if (!loadMainData()) return false;
    if (sink_.takesFloats()) outputFrame(frameValues_, channelValues_, emit);
    else outputFrame(frameSamples_, channelSamples_, emit);
    if (emit) sink_.flush(kFlushTarget);
    return true;
}

template <typename Sample>
void Layer3Decoder::outputFrame(Sample* frame, Sample (*channels)[kLines], bool emit) {
    for (int gr = 0; gr < granules_; ++gr) {
        decodeGranule(gr);
        Sample* out = frame + gr * kLines * outputChannels();
        if (firstChannel_ == lastChannel_) {
            outputChannel(firstChannel_, gr, filter0_, out);
            continue;
        }
        outputChannel(0, gr, filter0_, channels[0]);
        outputChannel(1, gr, *filter1_, channels[1]);
        interleave(channels[0], channels[1], out, kLines);
    }
    if (emit) putFrame(sink_, frame, outputChannels(), granules_ * kLines);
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
}

// The hybrid synthesis of one channel's granule through its filter into samples.
template <typename Sample>
void Layer3Decoder::outputChannel(int ch, int gr, PolyphaseFilter& filter, Sample* out) {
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
    for (int k = 0; k < kTimeSlots; ++k) filter.computeSlot(slots_ + kSubbands * k, out + kSubbands * k);
}
