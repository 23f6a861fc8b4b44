// SPDX-License-Identifier: MIT
#include "player/decode_worker.h"

#include <algorithm>
#include <vector>

#include "output/wave_output_slot.h"
#include "platform/audio_task.h"
#include "player/decode_thread.h"
#include "player/mci_media.h"
#include "player/mpeg_opening.h"
#include "player/player_messages.h"
#include "player/stream_properties.h"

namespace {
// A stopped thread usually ends within this; one that does not is left to end alone.
constexpr uint32_t kStopWaitMs = 50;
}  // namespace

// One media: the opening, and copies taken after its first header for the properties
// box.
struct DecodeWorker::Media {
    MpegOpening opening;
    FrameHeader headerCopy;
    MpegStream streamCopy;
    float gain = 1.0f;  // its ReplayGain, linear

    bool open(const std::string& name, const std::atomic<bool>* abandon,
              const ReplayGainPolicy& policy) {
        bool opened = openMpegFile(name, opening, abandon);
        if (opened) {
            headerCopy = *opening.header;
            streamCopy = *opening.stream;
            gain = policy.linearGain(opening.tags.replayGain);
        }
        return opened;
    }
};

// The chain of media of one play, in order: the one the player shows first, then those
// that have joined after it, then the one given to follow, if any. The main thread
// alone changes it; a media leaves it only once the decode thread has gone past it.
// It lives in the job, so that a decode thread abandoned with its worker keeps it.
struct DecodeWorker::Job {
    struct Link {
        uint32_t run;
        std::shared_ptr<Media> media;
    };
    std::shared_ptr<platform::MessageTarget> target;
    DecoderControl control;
    std::vector<Link> chain;  // a few at most
    // The last follow's open failed: error() names its failure.
    std::atomic<bool> followFailed{false};
    // The open wave device; the decode thread's sink fills and clears it.
    WaveOutputSlot slot;
    // Set before the first open, then only read.
    ReplayGainPolicy replayGain;
};

DecodeWorker::DecodeWorker(std::shared_ptr<platform::MessageTarget> target, uint32_t run,
                           const Options& options)
    : job_(std::make_shared<Job>()), priority_(options.priority), run_(run) {
    job_->target = std::move(target);
    DecoderControl& control = job_->control;
    control.window = job_->target.get();
    control.runId = run;
    control.waveOutSlot = &job_->slot;
    control.waveSinkFactory = options.sinkFactory;
    control.useScale = options.useScale;
    control.scaleFactor = options.scaleFactor;
    job_->chain.push_back({run, std::make_shared<Media>()});
}

// The queued buffers come back at once, so a thread waiting for one sees the stop now;
// a paused device is started again for its reset to take.
DecodeWorker::~DecodeWorker() {
    job_->control.stopAsked = true;
    job_->control.pauseAsked = false;
    job_->slot.reset();
    job_->slot.restart();
    thread_.waitFor(kStopWaitMs);
    if (followStarted_) followThread_.waitFor(kStopWaitMs);
}

void DecodeWorker::open(const std::string& name) {
    std::shared_ptr<Job> job = job_;
    std::shared_ptr<Media> media = job->chain.front().media;
    thread_.start([job, media, name] {
        bool opened = media->open(name, &job->control.stopAsked, job->replayGain);
        job->control.postFromRun(WM_PLAYER_OPENED, opened ? 1 : 0);
        return 0;
    });
}

const DecodeWorker::Media& DecodeWorker::current() const { return *job_->chain.front().media; }

uint32_t DecodeWorker::length() const { return current().opening.length; }

std::string DecodeWorker::properties(uint32_t length) const {
    const Media& media = current();
    return StreamPropertiesText(media.headerCopy, media.streamCopy, length) +
           TrackTagsText(media.opening.tags);
}

uint64_t DecodeWorker::milliseconds(uint32_t position) const {
    return static_cast<uint64_t>(current().headerCopy.msAtFrame(int(position)));
}

TrackTags DecodeWorker::tags() const { return current().opening.tags; }

bool DecodeWorker::canFollow(const std::string& name) const { return !IsMciMedia(name.c_str()); }

// The open runs on a thread of its own while the media plays; its answer carries the
// follow's run, and none comes once the follow has been withdrawn. A follow given
// before that has not joined (withdrawn, or failed) leaves the chain.
bool DecodeWorker::follow(const std::string& name, uint32_t run) {
    DecoderControl& control = job_->control;
    if (name.empty()) {  // nothing follows: a decode thread waiting for word goes on
        int awaited = DecoderControl::kFollowAwaited;
        control.followState.compare_exchange_strong(awaited, DecoderControl::kNoFollow);
        return true;
    }
    if (followStarted_ && !followThread_.waitFor(0)) return false;  // the one before still opens
    std::vector<Job::Link>& chain = job_->chain;
    if (chain.size() > 1 && chain.back().run != control.joinedRun) chain.pop_back();
    auto media = std::make_shared<Media>();
    chain.push_back({run, media});
    control.followRun = run;
    control.followState = DecoderControl::kFollowOpening;
    followRun_ = run;
    job_->followFailed = false;
    std::shared_ptr<Job> job = job_;
    followStarted_ = followThread_.start([job, media, name, run] {
        bool opened = media->open(name, &job->control.stopAsked, job->replayGain);
        if (opened) {
            job->control.followStream = media->opening.stream.get();
            job->control.followHeader = media->opening.header.get();
            job->control.followGain = media->gain;
        }
        job->followFailed = !opened;
        int expected = DecoderControl::kFollowOpening;
        if (job->control.followState.compare_exchange_strong(
                expected, opened ? DecoderControl::kFollowReady : DecoderControl::kNoFollow))
            job->control.postFor(run, WM_PLAYER_OPENED, opened ? 1 : 0);
        return 0;
    });
    return true;
}

// Too late once the decode thread has taken the follow given last.
bool DecodeWorker::withdrawFollow() {
    DecoderControl& control = job_->control;
    for (int seen = control.followState;; seen = control.followState) {
        if (seen == DecoderControl::kFollowAwaited && control.joinedRun == followRun_) return false;
        if (control.followState.compare_exchange_strong(seen, DecoderControl::kNoFollow)) return true;
    }
}

void DecodeWorker::moveOn(uint32_t run) {
    std::vector<Job::Link>& chain = job_->chain;
    auto heard = std::find_if(chain.begin(), chain.end(),
                              [run](const Job::Link& link) { return link.run == run; });
    if (heard == chain.end()) return;
    chain.erase(chain.begin(), heard);
    run_ = run;
}

void DecodeWorker::play() {
    std::shared_ptr<Job> job = job_;
    const MpegOpening& opening = current().opening;
    if (!opening.stream) return;  // not open: nothing to play
    job->control.stream = opening.stream.get();
    job->control.header = opening.header.get();
    job->control.gain = current().gain;
    thread_.start([job] {
        platform::AudioTask audio;  // for as long as it plays
        return DecodeThreadProc(&job->control);
    });
    thread_.setPriority(priority_);
}

void DecodeWorker::pause() {
    job_->control.pauseAsked = true;
    job_->slot.pause();
}

void DecodeWorker::resume() {
    job_->control.pauseAsked = false;
    job_->slot.restart();
}

void DecodeWorker::seek(int32_t target, uint32_t number) {
    job_->control.seekRun = run_;
    job_->control.seekAsked = DecoderControl::seekRequestOf(number, target);
}

void DecodeWorker::powerResumed() { job_->slot.powerResumed(); }

void DecodeWorker::setVolume(int percent) {
    int level = std::clamp(percent, 0, 100) * WaveOutput::kFullVolume / 100;
    job_->slot.setVolume(uint16_t(level));
}

void DecodeWorker::setReplayGain(const ReplayGainPolicy& policy) { job_->replayGain = policy; }

// After a follow's failed open, its failure; otherwise the current media's.
PlaybackWorker::Error DecodeWorker::error() const {
    const Job::Link& link = job_->followFailed ? job_->chain.back() : job_->chain.front();
    return {link.media->opening.errorText, link.media->opening.errorCaption};
}
