// SPDX-License-Identifier: MIT
#include "player/decode_worker.h"

#include "output/wave_output_slot.h"
#include "player/decode_thread.h"
#include "player/mpeg_opening.h"
#include "player/player_messages.h"
#include "player/stream_properties.h"

namespace {
// A stopped thread usually ends within this; one that does not is left to end alone.
constexpr uint32_t kStopWaitMs = 50;
}  // namespace

struct DecodeWorker::Job {
    std::shared_ptr<platform::MessageTarget> target;
    DecoderControl control;
    MpegOpening opening;
    // Copies taken after the first header, for the properties box.
    FrameHeader headerCopy;
    MpegStream streamCopy;
    // The open wave device; the decode thread's sink fills and clears it.
    WaveOutputSlot slot;
};

DecodeWorker::DecodeWorker(std::shared_ptr<platform::MessageTarget> target, uint32_t run,
                           const Options& options)
    : job_(std::make_shared<Job>()), priority_(options.priority) {
    job_->target = std::move(target);
    DecoderControl& control = job_->control;
    control.window = job_->target.get();
    control.runId = run;
    control.waveOutSlot = &job_->slot;
    control.waveSinkFactory = options.sinkFactory;
    control.useScale = options.useScale;
    control.scaleFactor = options.scaleFactor;
}

// The queued buffers come back at once, so a thread waiting for one sees the stop now;
// a paused device is started again for its reset to take.
DecodeWorker::~DecodeWorker() {
    job_->control.stopAsked = true;
    job_->control.pauseAsked = false;
    job_->slot.reset();
    job_->slot.restart();
    thread_.waitFor(kStopWaitMs);
}

void DecodeWorker::open(const std::string& name) {
    std::shared_ptr<Job> job = job_;
    thread_.start([job, name] {
        bool opened = openMpegFile(name, job->opening, &job->control.stopAsked);
        if (opened) {
            job->headerCopy = *job->opening.header;
            job->streamCopy = *job->opening.stream;
        }
        job->control.postFromRun(WM_PLAYER_OPENED, opened ? 1 : 0);
        return 0;
    });
}

uint32_t DecodeWorker::length() const { return job_->opening.length; }

std::string DecodeWorker::properties(uint32_t length) const {
    return StreamPropertiesText(job_->headerCopy, job_->streamCopy, length) +
           TrackTagsText(job_->opening.tags);
}

uint64_t DecodeWorker::milliseconds(uint32_t position) const {
    return static_cast<uint64_t>(position * double(job_->headerCopy.msPerFrame()));
}

bool DecodeWorker::play() {
    std::shared_ptr<Job> job = job_;
    if (!job->opening.stream) return true;  // not open: nothing to play
    job->control.stream = job->opening.stream.get();
    job->control.header = job->opening.header.get();
    thread_.start([job] { return DecodeThreadProc(&job->control); });
    thread_.setPriority(priority_);
    return true;
}

bool DecodeWorker::pause() {
    job_->control.pauseAsked = true;
    job_->slot.pause();
    return true;
}

bool DecodeWorker::resume() {
    job_->control.pauseAsked = false;
    job_->slot.restart();
    return true;
}

bool DecodeWorker::seek(int32_t target, uint32_t number) {
    job_->control.seekAsked = DecoderControl::seekRequestOf(number, target);
    return true;
}

void DecodeWorker::powerResumed() { job_->slot.powerResumed(); }

PlaybackWorker::Error DecodeWorker::error() const {
    return {job_->opening.errorText, job_->opening.errorCaption};
}
