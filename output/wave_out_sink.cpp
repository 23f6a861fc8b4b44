// SPDX-License-Identifier: MIT
#include "output/wave_out_sink.h"

#include <algorithm>

#include "output/output_messages.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/thread.h"

namespace {

constexpr uint32_t kCloseRetryMs = 256;

}  // namespace

uint32_t WaveOutSink::bufferBytes(const FrameHeader& header, int channels) {
    return kFramesPerBuffer * uint32_t(header.samplesPerFrame()) * 2 * uint32_t(channels);
}

WaveOutSink::WaveOutSink(std::unique_ptr<WaveDevice> device, const FrameHeader& header,
                         int channels, WaveOutput** deviceSlot, void* owner,
                         uint32_t completionWaitMs)
    : device_(std::move(device)),
      deviceSlot_(deviceSlot),
      completionWaitMs_(completionWaitMs),
      channels_(std::clamp(channels, 1, 2)),
      step_(2 * uint32_t(channels_)),
      bufferBytes_(bufferBytes(header, channels_)) {
    if (!device_->open(channels_, header.frequency(), completions_)) {
        platform::showMessageBox(owner, output_messages::kWaveOpenFailed,
                                 output_messages::kWaveOpenFailedCaption,
                                 platform::kBoxIconError);
        platform::endProcess(-1);
    }
    for (int i = 0; i < 3; ++i) {
        slots_[i].id = i;
        slots_[i].data.assign(bufferBytes_, 0);
    }
    resetPositions();
    if (deviceSlot_) *deviceSlot_ = device_.get();
}

WaveOutSink::~WaveOutSink() {
    if (stopping_) {
        device_->reset();
    } else {
        if (filledCount_ == 1) handOver(slots_[0]);
        if (frameCounter_ != 0) {
            // The rest of a partly filled buffer plays as silence.
            Buffer& last = slots_[2];
            std::fill(last.data.begin() + std::min(positions_[0], bufferBytes_), last.data.end(), 0);
            handOver(last);
            rotate();
        }
    }
    // Even after a reset a block is freed only once the device has let go of it.
    for (int i = 2; i >= 0; --i) {
        if (slots_[i].queued) takeCompletion(slots_[i]);
    }
    if (deviceSlot_) *deviceSlot_ = nullptr;
    while (!device_->close()) platform::sleepMs(kCloseRetryMs);
}

void WaveOutSink::flush(int) {
    if (++frameCounter_ < kFramesPerBuffer) return;
    frameCounter_ = 0;
    if (filledCount_ < 2) {
        // Nothing plays until two buffers are full; then both go to the device at once.
        ++filledCount_;
        if (filledCount_ == 2) handOver(slots_[0]);
        rotate();
        if (filledCount_ == 2) handOver(slots_[0]);
    } else {
        handOver(slots_[2]);
        rotate();
        if (slots_[2].queued) takeCompletion(slots_[2]);
    }
    resetPositions();
}

void WaveOutSink::discard() {
    device_->reset();
    for (Buffer& buffer : slots_) {
        if (buffer.queued) takeCompletion(buffer);
        std::fill(buffer.data.begin(), buffer.data.end(), 0);
    }
    resetPositions();
    frameCounter_ = 0;
    filledCount_ = 0;
}

void WaveOutSink::handOver(Buffer& buffer) {
    device_->write(buffer.id, buffer.data.data(), bufferBytes_);
    buffer.queued = true;
}

void WaveOutSink::takeCompletion(Buffer& buffer) {
    // A paused device lets any deadline pass without playing, so a wait that times out
    // proves nothing: only the device's done mark says the buffer may be filled again.
    do {
        completions_.wait(completionWaitMs_);
    } while (!device_->isDone(buffer.id));
    device_->unprepare(buffer.id);
    buffer.queued = false;
}

void WaveOutSink::rotate() { std::rotate(slots_.begin(), slots_.begin() + 2, slots_.end()); }

void WaveOutSink::resetPositions() {
    positions_[0] = 0;
    positions_[1] = 2;
}
