// SPDX-License-Identifier: MIT
#include "output/wave_out_sink.h"

#include <algorithm>

#include "output/output_messages.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/thread.h"

namespace {

constexpr long kMaximumCompletions = 1024;

uint32_t giveUpMsFor(uint32_t bufferBytes, unsigned frequency, int channels) {
    uint64_t bytesPerSecond = uint64_t(frequency) * uint32_t(channels) * 2;
    uint64_t bufferMs = bytesPerSecond ? uint64_t(bufferBytes) * 1000 / bytesPerSecond : 0;
    return uint32_t(2 * bufferMs + 1000);
}

}  // namespace

uint32_t WaveOutSink::bufferBytes(const PcmFormat& format) {
    return kFramesPerBuffer * uint32_t(format.samplesPerFrame) * 2 * uint32_t(format.channels);
}

WaveOutSink::WaveOutSink(std::unique_ptr<WaveDevice> device, const PcmFormat& format,
                         WaveOutputSlot* slot, void* owner, uint32_t giveUpMs)
    : completions_(std::make_unique<platform::Semaphore>(0, kMaximumCompletions)),
      device_(std::move(device)),
      slot_(slot),
      channels_(std::clamp(format.channels, 1, 2)),
      step_(2 * uint32_t(channels_)),
      bufferBytes_(bufferBytes({format.frequency, channels_, format.samplesPerFrame})),
      giveUpMs_(giveUpMs ? giveUpMs : giveUpMsFor(bufferBytes_, format.frequency, channels_)) {
    if (!device_->open(channels_, format.frequency, *completions_)) {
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
    if (slot_) slot_->put(device_.get());
}

WaveOutSink::~WaveOutSink() {
    if (!stopping_) playOut(platform::kWaitForever);  // ends when played or failed
    if (stopping_ || failed_) device_->reset();
    // Even after a reset a block is freed only once the device has let go of it.
    quietMs_ = 0;
    bool returned = true;
    for (int i = 2; i >= 0; --i) {
        if (slots_[i].queued && !takeCompletion(slots_[i], platform::kWaitForever)) returned = false;
    }
    if (slot_) slot_->clear();
    if (!returned || !closeDevice()) abandon();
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
        if (slots_[2].queued) takeCompletion(slots_[2], platform::kWaitForever);
    }
    resetPositions();
}

void WaveOutSink::discard() {
    device_->reset();
    quietMs_ = 0;
    for (Buffer& buffer : slots_) {
        if (buffer.queued) takeCompletion(buffer, platform::kWaitForever);
        std::fill(buffer.data.begin(), buffer.data.end(), 0);
    }
    resetPositions();
    frameCounter_ = 0;
    filledCount_ = 0;
    playingOut_ = false;
}

bool WaveOutSink::playOut(uint32_t waitMs) {
    if (!playingOut_) {
        playingOut_ = true;
        handOverRest();
    }
    for (int i = 2; i >= 0; --i) {
        if (slots_[i].queued && !takeCompletion(slots_[i], waitMs)) return failed_;
    }
    return true;
}

// What is buffered at the end: a full buffer never handed over, and a partly filled
// one, whose rest plays as silence.
void WaveOutSink::handOverRest() {
    if (filledCount_ == 1) handOver(slots_[0]);
    if (frameCounter_ != 0) {
        Buffer& last = slots_[2];
        std::fill(last.data.begin() + std::min(positions_[0], bufferBytes_), last.data.end(), 0);
        handOver(last);
        rotate();
    }
}

void WaveOutSink::handOver(Buffer& buffer) {
    if (failed_) return;
    if (!device_->write(buffer.id, buffer.data.data(), bufferBytes_)) {
        failed_ = true;
        return;
    }
    buffer.queued = true;
    quietMs_ = 0;
}

// Waits up to waitMs for the device to be done with buffer, then unprepares it.
bool WaveOutSink::takeCompletion(Buffer& buffer, uint32_t waitMs) {
    switch (waitForDone(buffer, waitMs)) {
    case Wait::kTimedOut:
        return false;
    case Wait::kGaveUp:
        failed_ = true;
        return false;
    case Wait::kDone:
        break;
    }
    device_->unprepare(buffer.id);
    buffer.queued = false;
    return true;
}

// A paused device lets any deadline pass without playing, so only the time in which
// the playing device gives nothing back counts toward giving up; only the device's done
// mark says the buffer may be filled again.
WaveOutSink::Wait WaveOutSink::waitForDone(const Buffer& buffer, uint32_t waitMs) {
    uint32_t waited = 0;
    while (!device_->isDone(buffer.id)) {
        if (quietMs_ >= giveUpMs_) return Wait::kGaveUp;
        if (waited >= waitMs) return Wait::kTimedOut;
        uint32_t slice = std::min({kWaitSliceMs, waitMs - waited, giveUpMs_ - quietMs_});
        bool completed = completions_->wait(slice);
        waited += slice;
        quietMs_ = completed || device_->isPaused() ? 0 : quietMs_ + slice;
    }
    return Wait::kDone;
}

bool WaveOutSink::closeDevice() {
    for (int i = 0; i < kCloseAttempts; ++i) {
        if (device_->close()) return true;
        platform::sleepMs(kCloseRetryMs);
    }
    return false;
}

// The device keeps hold of its buffers: they, the device and the semaphore its
// callback releases stay alive for good instead of being freed under it.
void WaveOutSink::abandon() {
    static_cast<void>(device_.release());
    static_cast<void>(completions_.release());
    for (Buffer& buffer : slots_) static_cast<void>(new std::vector<uint8_t>(std::move(buffer.data)));
}

void WaveOutSink::rotate() { std::rotate(slots_.begin(), slots_.begin() + 2, slots_.end()); }

void WaveOutSink::resetPositions() {
    positions_[0] = 0;
    positions_[1] = 2;
}
