// SPDX-License-Identifier: MIT
#include "output/wave_out_sink.h"

#include <algorithm>

#include "platform/semaphore.h"

namespace {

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
                         WaveOutputSlot* slot, const WaveOutTiming& timing)
    : device_(std::move(device)),
      slot_(slot),
      clock_(timing.clock ? *timing.clock : RetryClock::system()),
      channels_(std::clamp(format.channels, 1, 2)),
      frequency_(format.frequency),
      step_(2 * uint32_t(channels_)),
      bufferBytes_(bufferBytes({format.frequency, channels_, format.samplesPerFrame})),
      giveUpMs_(timing.giveUpMs ? timing.giveUpMs
                                : giveUpMsFor(bufferBytes_, format.frequency, channels_)),
      graceMs_(timing.graceMs),
      graceAfterResumeMs_(timing.graceAfterResumeMs) {
    for (int i = 0; i < 3; ++i) {
        slots_[i].id = i;
        slots_[i].data.assign(bufferBytes_, 0);
    }
    resetPositions();
    opened_ = open_ = device_->open(channels_, frequency_);
    failed_ = !opened_;
    if (opened_ && slot_) slot_->begin(device_.get());
}

WaveOutSink::~WaveOutSink() {
    if (!stopping_) playOut(platform::kWaitForever);  // ends when played or failed
    closing_ = true;
    if (!open_) return;  // never opened, or closed when it failed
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
    takeJoinMark();
    if (++frameCounter_ < kFramesPerBuffer) return;
    frameCounter_ = 0;
    ++filledBuffers_;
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
    for (Buffer& buffer : slots_) buffer.pending = false;
    if (open_) device_->reset();
    quietMs_ = 0;
    for (Buffer& buffer : slots_) {
        if (buffer.queued) takeCompletion(buffer, platform::kWaitForever);
        std::fill(buffer.data.begin(), buffer.data.end(), 0);
    }
    resetPositions();
    frameCounter_ = 0;
    filledCount_ = 0;
    playingOut_ = false;
    filledBuffers_ = playedBytes_ = handedBytes_ = deviceStart_ = 0;
    joins_.clear();
}

uint64_t WaveOutSink::unheardSamples() const {
    uint64_t taken = filledBuffers_ * bufferBytes_ + positions_[0];
    uint64_t heard = heardBytes();
    return taken > heard ? (taken - heard) / step_ : 0;
}

// The device counts in 32 bits, and never holds more than the three buffers: how far
// it is behind what it was given tells where it is. A device that cannot say is at
// the start of the buffer it plays.
uint64_t WaveOutSink::heardBytes() const {
    uint32_t played = 0;
    if (!open_ || !device_->playedBytes(played)) return playedBytes_;
    uint64_t given = handedBytes_ - deviceStart_;
    uint32_t behind = uint32_t(given) - played;
    if (behind > std::min<uint64_t>(given, 3 * uint64_t(bufferBytes_))) behind = 0;
    return handedBytes_ - behind;
}

// A join marked since the last frame lies where this frame ends: within a frame of
// the next stream's first sample, as the trimming sink before us passes whole blocks.
void WaveOutSink::takeJoinMark() {
    if (!slot_) return;
    if (WaveOutputSlot::HeardCall heard = slot_->takeJoin())
        joins_.push_back({filledBuffers_ * bufferBytes_ + positions_[0], std::move(heard)});
}

// A buffer has played, so the next one plays now: when it holds the join, the join is
// heard that far into it.
void WaveOutSink::notePlayed() {
    playedBytes_ += bufferBytes_;
    uint64_t bytesPerSecond = uint64_t(frequency_) * uint32_t(channels_) * 2;
    while (!joins_.empty() && joins_.front().at < playedBytes_ + bufferBytes_) {
        uint64_t at = joins_.front().at;
        uint64_t ahead = at > playedBytes_ ? at - playedBytes_ : 0;
        joins_.front().heard(bytesPerSecond ? uint32_t(ahead * 1000 / bytesPerSecond) : 0);
        joins_.erase(joins_.begin());
    }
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
    buffer.pending = true;
    buffer.sequence = ++handedOver_;
    buffer.at = handedBytes_;
    handedBytes_ += bufferBytes_;
    if (device_->write(buffer.id, buffer.data.data(), bufferBytes_)) {
        buffer.queued = true;
        quietMs_ = 0;
    } else if (!recover()) {  // a recovered device has this buffer too
        failed_ = true;
    }
}

// Waits up to waitMs for the device to be done with buffer, then unprepares it. A
// device that gave up is replaced; the buffer is then either played already or queued
// on the new device.
bool WaveOutSink::takeCompletion(Buffer& buffer, uint32_t waitMs) {
    for (;;) {
        switch (waitForDone(buffer, waitMs)) {
        case Wait::kTimedOut:
            return false;
        case Wait::kGaveUp:
            if (!recover()) {
                failed_ = true;
                return false;
            }
            if (!buffer.queued) return true;
            break;
        case Wait::kDone:
            device_->unprepare(buffer.id);
            if (buffer.pending) notePlayed();
            buffer.queued = buffer.pending = false;
            inTrouble_ = false;  // the device plays
            noteResume();
            return true;
        }
    }
}

// A paused device lets any deadline pass without playing, so only the time in which
// the playing device gives nothing back counts toward giving up; only the device's done
// mark says the buffer may be filled again.
WaveOutSink::Wait WaveOutSink::waitForDone(const Buffer& buffer, uint32_t waitMs) {
    uint32_t waited = 0;
    while (!device_->isDone(buffer.id)) {
        if (slot_) {
            slot_->catchUp();
            slot_->waiting();
        }
        if (quietMs_ >= giveUpMs_) return Wait::kGaveUp;
        if (waited >= waitMs) return Wait::kTimedOut;
        uint32_t slice = std::min({kWaitSliceMs, waitMs - waited, giveUpMs_ - quietMs_});
        bool progressed = device_->waitForProgress(slice);
        waited += slice;
        quietMs_ = progressed || device_->isPaused() ? 0 : quietMs_ + slice;
    }
    return Wait::kDone;
}

// The device failed: it is closed, the wave mapper opened again and what had not played
// handed to the new device, oldest first, retrying until the grace period is over.
// False when the play cannot go on: no device came back, or the play is being stopped.
bool WaveOutSink::recover() {
    if (stopping_ || closing_) return false;
    if (!inTrouble_) {
        inTrouble_ = true;
        troubleSinceMs_ = clock_.nowMs();
        reopenAttempts_ = 0;
    }
    noteResume();
    for (;;) {
        if (!closeFailedDevice() || !reopen()) return false;
        if (requeue()) return true;
    }
}

// Takes every block back from the failed device and closes it. A block it had marked
// done before the reset has played.
bool WaveOutSink::closeFailedDevice() {
    if (!open_) return true;
    for (Buffer& buffer : slots_) {
        if (buffer.queued && device_->isDone(buffer.id)) buffer.pending = false;
    }
    device_->reset();
    device_->restart();  // a paused device may keep its blocks through a reset
    quietMs_ = 0;
    for (Buffer& buffer : slots_) {
        if (!buffer.queued) continue;
        if (waitForDone(buffer, platform::kWaitForever) != Wait::kDone) return false;
        device_->unprepare(buffer.id);
        buffer.queued = false;
    }
    if (slot_) slot_->clear();
    if (!closeDevice()) return false;
    open_ = false;
    return true;
}

// The first attempt at once (the default device switched), then one every
// kReopenRetryMs until the grace period is over or the window stops the play.
bool WaveOutSink::reopen() {
    for (;;) {
        if (dropped()) return false;
        if (reopenAttempts_++ > 0) {
            if (graceOver()) return false;
            clock_.sleepMs(kReopenRetryMs);
            if (dropped()) return false;
        }
        if (device_->open(channels_, frequency_)) {
            open_ = true;
            if (slot_) slot_->put(device_.get());
            return true;
        }
    }
}

bool WaveOutSink::requeue() {
    // Three buffers in the order they were filled: a sort of three by hand, a fraction
    // of a general sort's code.
    std::array<Buffer*, 3> order = {&slots_[0], &slots_[1], &slots_[2]};
    auto inOrder = [&order](size_t a, size_t b) {
        if (order[b]->sequence < order[a]->sequence) std::swap(order[a], order[b]);
    };
    inOrder(0, 1);
    inOrder(1, 2);
    inOrder(0, 1);
    quietMs_ = 0;
    deviceStart_ = handedBytes_;
    for (Buffer* buffer : order) {
        if (!buffer->pending) continue;
        deviceStart_ = std::min(deviceStart_, buffer->at);
        if (!device_->write(buffer->id, buffer->data.data(), bufferBytes_)) return false;
        buffer->queued = true;
    }
    return true;
}

bool WaveOutSink::graceOver() {
    noteResume();
    uint32_t now = clock_.nowMs();
    if (now - troubleSinceMs_ < graceMs_) return false;
    return !resumed_ || now - resumedAtMs_ >= graceAfterResumeMs_;
}

// A resume from sleep that the window heard of gives a failure after it longer.
void WaveOutSink::noteResume() {
    if (!slot_ || !slot_->takeResumed()) return;
    resumed_ = true;
    resumedAtMs_ = clock_.nowMs();
}

bool WaveOutSink::closeDevice() {
    for (int i = 0; i < kCloseAttempts; ++i) {
        if (device_->close()) return true;
        clock_.sleepMs(kCloseRetryMs);
    }
    return false;
}

// The device keeps hold of its buffers: they and the device stay alive for good instead
// of being freed under it.
void WaveOutSink::abandon() {
    static_cast<void>(device_.release());
    for (Buffer& buffer : slots_) static_cast<void>(new std::vector<uint8_t>(std::move(buffer.data)));
}

void WaveOutSink::rotate() { std::rotate(slots_.begin(), slots_.begin() + 2, slots_.end()); }

void WaveOutSink::resetPositions() {
    positions_[0] = 0;
    positions_[1] = 2;
}
