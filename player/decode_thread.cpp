// SPDX-License-Identifier: MIT
#include "player/decode_thread.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "decoder/layer12_decoder.h"
#include "decoder/layer3_decoder.h"
#include "decoder/polyphase_filter.h"
#include "output/trimming_sink.h"
#include "player/decoder_control.h"
#include "player/player_messages.h"
#include "platform/thread.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
// A run's stream has ended and the next one plays on into its sink.
constexpr int kJoined = 2;
// A run's part of the file has ended and the next part plays, into the same sink when
// the samples are alike, else into one opened for its format.
constexpr int kNextPart = 3;
// How long the play-out waits for the device between two looks at the control block.
constexpr uint32_t kPlayOutSliceMs = 50;
// How long a paused thread sleeps between two looks at the control block.
constexpr uint32_t kPauseSliceMs = 10;
// The farthest back Layer III main data may begin, in bytes before a frame's own.
constexpr int kMpeg1Reach = 511;
constexpr int kLsfReach = 255;
// Beyond these, more frames before a seek's target cannot help: the reservoir holds
// no more, or the stream is damaged there.
constexpr int kMaxStoredFrames = 1024;

// Frames decoded unheard before a seek's target: the synthesis filters keep 16 time
// slots (Layer II has 36 a frame, Layer I 12), and Layer III's overlap comes from the
// frame before, whose own last granule leans on the one before it in LSF.
int framesDecodedBefore(const FrameHeader& header) { return header.layer() == 2 ? 1 : 2; }

// Layer III frames further back whose main data only go into the reservoir: a first
// guess from the present frame's size, doubled while it falls short.
int framesStoredBefore(const FrameHeader& header) {
    if (header.layer() != 3) return 0;
    const int reach = header.version() == 1 ? kMpeg1Reach : kLsfReach;
    return reach / std::max(header.mainDataSlots(), 1) + 1;
}

// The wave device's sink (the command line lends its own outputs through the same
// factory).
std::unique_ptr<SampleSink> makeSink(DecoderControl& control, const PcmFormat& format) {
    if (!control.waveSinkFactory) return nullptr;
    return std::unique_ptr<SampleSink>(control.waveSinkFactory(format, control));
}

// What one run hands the next at a seamless join: the sink it played into, the
// samples of its last, partial block, and the seeks it has carried out.
struct Carried {
    std::unique_ptr<SampleSink> sink;
    std::vector<int16_t> held;
    uint32_t seekNumberDone = 0;
    // Into the next part of the same stream: the main data its frames reach back into.
    std::unique_ptr<Layer3Decoder::MainData> mainData;
    // A seek into the next part that the run before only reached the part for: this
    // run, with the part's own decoders, rolls up to the frame (0: none).
    int seekFrame = 0;
};

// With the encoder's delay and padding in the file's tag, only the source signal goes
// out: trimming points at the sink that does it, else it is null. Samples held from
// the stream before go on first, and none before startSample of the output, through a
// trimming sink that trims nothing else if need be.
std::unique_ptr<SampleSink> trimmedSink(std::unique_ptr<SampleSink> sink,
                                        const DecoderControl& control, int channels,
                                        const std::vector<int16_t>& held, uint64_t startSample,
                                        TrimmingSink*& trimming) {
    trimming = nullptr;
    std::optional<SourceSamples> source = control.header->sourceSamples();
    if (!control.gapless) source.reset();
    if (!sink || (!source && held.empty() && startSample == 0)) return sink;
    SourceSamples trim = source ? *source : SourceSamples{0, 0};
    auto trimmed = std::make_unique<TrimmingSink>(std::move(sink), channels,
                                                  control.header->samplesPerFrame(),
                                                  trim.first + startSample, trim.after);
    trimmed->carry(held);
    trimming = trimmed.get();
    return trimmed;
}

PcmFormat pcmOf(const FrameHeader& header, const DecoderControl& control) {
    const bool mono = header.mode() == FrameHeader::kSingleChannel || control.channelSelect != 0;
    return {header.frequency(), mono ? 1 : 2, header.samplesPerFrame()};
}

// The next stream plays on into the same device only with the same samples.
bool samePcm(const PcmFormat& a, const PcmFormat& b) {
    return a.frequency == b.frequency && a.samplesPerFrame == b.samplesPerFrame &&
           a.channels == b.channels;
}

// One run of the thread: the filters, the sink and the frame decoder of the current
// layer it owns.
class DecodeRun {
public:
    // startSample: the first sample of the output to play (a start time), 0 for all.
    DecodeRun(DecoderControl& control, Carried carried, uint64_t startSample);
    ~DecodeRun();
    DecodeRun(const DecodeRun&) = delete;
    DecodeRun& operator=(const DecodeRun&) = delete;
    int run();
    // After run gave kJoined: what the next run takes over.
    Carried handOver();

private:
    // What the thread does after a look at the control block.
    enum class Step {
        kGoOn, kSeek, kWait, kStop, kFinish, kJoin, kSeekBehind, kNextPart
    };

    Step checkRequests(int32_t& seekTarget, uint32_t& seekNumber);
    void reportPosition();
    void reportHeard();
    uintptr_t heardFrame() const;
    void seek(int32_t target, uint32_t number);
    bool prerollTo(int target);
    void resetHistory();
    void advance();
    int stop();
    int finish();
    int seekBehind();
    int nextPart();
    void noteNewPart();
    Step atTheEnd();
    int notOpened();
    // What becomes of a frame: heard, decoded unheard before a seek's target, or only
    // its main data kept for the frames after it.
    enum class Use { kHeard, kUnheard, kMainDataOnly };
    bool decodeFrame(Use use);
    void followLayer();
    void post(uint32_t message, uintptr_t wParam = 0) { control_.postFromRun(message, wParam); }
    PolyphaseFilter* filter1() { return filter1_ ? &*filter1_ : nullptr; }

    DecoderControl& control_;
    MpegStream& stream_;
    FrameHeader& header_;
    // The run's part of the file and its samples' format.
    const size_t part_;
    const PcmFormat format_;
    int channelSelect_;
    // Samples per channel the sink's buffer was sized for (from the first frame).
    int sinkCapacity_;
    PolyphaseFilter filter0_;
    std::optional<PolyphaseFilter> filter1_;
    std::unique_ptr<SampleSink> sink_;
    TrimmingSink* trimming_ = nullptr;  // sink_ itself when it trims, else null
    int currentLayer_;
    // The current layer's decoder, made on its first frame and destroyed on the first
    // frame of another layer: one of the two is set once a frame has been decoded.
    std::unique_ptr<Layer12Decoder> layer12_;
    std::unique_ptr<Layer3Decoder> layer3_;
    // Handed on to the next part's run, or taken from the run before by the first
    // Layer III decoder.
    std::unique_ptr<Layer3Decoder::MainData> mainData_;
    // The first frame's header was read by the shell: its checksum is not compared.
    FrameChecksum* checksum_ = nullptr;
    // After the last frame the sink plays out what it holds, without the lock, while
    // a seek, a stop or a pause still act as they do earlier in the file.
    bool streamEnded_ = false;
    bool endReported_ = false;
    bool playedOut_ = false;
    bool playingOut_ = false;
    // The stream has gone on into the next part: this run's stream has ended there.
    bool partEnded_ = false;
    uint32_t seekNumberDone_ = 0;
    // The frame a start time lies in, reached before the first frame is decoded.
    int startFrame_ = 0;
    int seekIntoNextPart_ = 0;
    uintptr_t lastHeard_ = 0;  // reported while waiting for the device
};

float scaleOf(const DecoderControl& control) {
    float scale = control.useScale ? control.scaleFactor : PolyphaseFilter::kDefaultScale;
    return scale * control.gain;
}

DecodeRun::DecodeRun(DecoderControl& control, Carried carried, uint64_t startSample)
    : control_(control),
      stream_(*control.stream),
      header_(*control.header),
      part_(header_.part()),
      format_(pcmOf(header_, control)),
      channelSelect_(header_.mode() == FrameHeader::kSingleChannel ? 1 : control.channelSelect),
      sinkCapacity_(header_.samplesPerFrame()),
      filter0_(scaleOf(control), control.avx),
      currentLayer_(0),
      mainData_(std::move(carried.mainData)),
      seekNumberDone_(carried.seekNumberDone),
      startFrame_(carried.seekFrame) {
    // Both channels through a filter each (a single-channel stream selects the left).
    if (channelSelect_ == 0) filter1_.emplace(scaleOf(control), control.avx);
    std::unique_ptr<SampleSink> sink =
        carried.sink ? std::move(carried.sink) : makeSink(control, format_);
    sink_ = trimmedSink(std::move(sink), control, format_.channels, carried.held, startSample,
                        trimming_);
    // The frame of the first sample played, in the stream's output before trimming.
    if (startSample > 0 && trimming_) {
        const uint64_t frame = trimming_->first() / uint64_t(header_.samplesPerFrame());
        startFrame_ = int(std::min<uint64_t>(frame, INT32_MAX));
    }
    if (control_.waveOutSlot) control_.waveOutSlot->setWhileWaiting([this] { reportHeard(); });
}

DecodeRun::~DecodeRun() {
    if (control_.waveOutSlot) control_.waveOutSlot->setWhileWaiting(nullptr);
}

Carried DecodeRun::handOver() {
    Carried carried;
    carried.seekNumberDone = seekNumberDone_;
    carried.mainData = std::move(mainData_);
    carried.seekFrame = seekIntoNextPart_;
    carried.sink = trimming_ ? trimming_->handOver(carried.held) : std::move(sink_);
    sink_.reset();
    return carried;
}

// The wave device did not open: the play ends before it began, and the shell says so
// (unless it is stopping the play anyway).
int DecodeRun::notOpened() {
    sink_.reset();
    if (control_.stopAsked) return kExitFailure;
    control_.finished = true;
    post(WM_PLAYER_FINISHED, kFinishedDeviceOpenFailed);
    return kExitFailure;
}

int DecodeRun::run() {
    if (!sink_) return kExitFailure;  // the shell is not told
    if (!sink_->opened()) return notOpened();
    if (startFrame_ > 0) streamEnded_ = !prerollTo(startFrame_);
    for (;;) {
        int32_t seekTarget = 0;
        uint32_t seekNumber = 0;
        switch (checkRequests(seekTarget, seekNumber)) {
        case Step::kStop:
            return stop();
        case Step::kFinish:
            return finish();
        case Step::kJoin:
            return kJoined;
        case Step::kSeekBehind:
            return seekBehind();
        case Step::kNextPart:
            return nextPart();
        case Step::kSeek:
            seek(seekTarget, seekNumber);
            break;
        case Step::kWait:
            platform::sleepMs(kPauseSliceMs);
            break;
        case Step::kGoOn:
            advance();
            break;
        }
    }
}

// The requests are read without a lock: the seek, the decoding and the waits for the
// device never hold one the shell needs.
DecodeRun::Step DecodeRun::checkRequests(int32_t& seekTarget, uint32_t& seekNumber) {
    if (control_.stopAsked) return Step::kStop;
    if (control_.pauseAsked) return Step::kWait;
    uint64_t seek = control_.seekAsked;
    if (uint32_t number = uint32_t(seek >> 32); number != seekNumberDone_) {
        seekNumberDone_ = seekNumber = number;
        seekTarget = int32_t(uint32_t(seek));
        uint32_t meantFor = control_.seekRun;
        return meantFor == 0 || meantFor == control_.runId ? Step::kSeek : Step::kSeekBehind;
    }
    if (streamEnded_ && !playingOut_) {
        Step step = atTheEnd();
        if (step != Step::kGoOn) return step;
    }
    // A seek asked for after this is too late for the stream; the shell, seeing it
    // not done, plays again from its target.
    if (playedOut_ && partEnded_) return Step::kNextPart;
    if (playedOut_ || sink_->failed()) {
        control_.finished = true;
        return Step::kFinish;
    }
    reportPosition();
    return Step::kGoOn;
}

// Positions are of what is heard: the frame decoded less what the device still holds.
void DecodeRun::reportPosition() {
    uintptr_t frame = uintptr_t(stream_.currentFrame());
    if (!streamEnded_) {
        if ((frame & 15) == 0) post(WM_PLAYER_POSITION, heardFrame());
    } else if (!endReported_) {
        post(WM_PLAYER_POSITION, heardFrame());
        endReported_ = true;
    }
}

// While the device is waited for, what is heard moves on without a frame decoded: it
// is reported as it moves, until a stop.
void DecodeRun::reportHeard() {
    if (!sink_ || control_.stopAsked) return;
    uintptr_t heard = heardFrame();
    if (heard == lastHeard_) return;
    lastHeard_ = heard;
    post(WM_PLAYER_POSITION, heard);
}

// The stream is at the next frame to decode, or at its end at the last one decoded.
uintptr_t DecodeRun::heardFrame() const {
    uint32_t frame = uint32_t(std::max(stream_.currentFrame(), 0));
    uint32_t decoded = streamEnded_ ? frame + 1 : frame;
    uint32_t unheard = uint32_t(sink_->unheardSamples() / uint32_t(header_.samplesPerFrame()));
    return decoded > unheard ? std::min(decoded - unheard, frame) : 0;
}

// A seek that fails ends the stream as its natural end does, so that the shell hears
// of it instead of waiting for the seek to be done.
void DecodeRun::seek(int32_t target, uint32_t number) {
    sink_->discard();
    // Another part is rolled up to by its own run, with decoders of its own.
    const int partStart = header_.firstFrameOfPartAt(target);
    const bool otherPart = header_.partAt(target) != part_;
    seekIntoNextPart_ = otherPart && target > partStart ? target : 0;
    streamEnded_ = otherPart ? !header_.seek(stream_, partStart, checksum_) : !prerollTo(target);
    endReported_ = playedOut_ = playingOut_ = partEnded_ = false;
    if (streamEnded_) return;
    noteNewPart();
    post(WM_PLAYER_SEEKDONE, number);
    lastHeard_ = uintptr_t(stream_.currentFrame());
    post(WM_PLAYER_POSITION, lastHeard_);
}

// The frames before the target are decoded as a decode from the start would have left
// the decoder at it, their samples dropped; then the target is in the stream's buffer,
// to be decoded next (its checksum, if any, compared as any other's). False when the
// target is not reached.
bool DecodeRun::prerollTo(int target) {
    // Beyond the walk a frame's place is estimated, and an estimate before the target
    // may land in what is no frame (a hole): the target itself is sought then.
    if (!header_.framePlaced(target)) {
        resetHistory();
        return header_.seek(stream_, target, checksum_);
    }
    const int decoded = framesDecodedBefore(header_);
    // Never back into the part before: it is another stream.
    const int partStart = header_.firstFrameOfPartAt(target);
    for (int stored = framesStoredBefore(header_);; stored *= 2) {
        const int start = std::max(partStart, target - decoded - stored);
        resetHistory();
        if (!header_.seek(stream_, start, checksum_)) return false;
        bool complete = true;
        for (int frame = start; frame < target; ++frame) {
            complete = decodeFrame(frame < target - decoded ? Use::kMainDataOnly : Use::kUnheard) && complete;
            if (!header_.readHeader(stream_, checksum_)) return false;
        }
        if (complete || start == partStart || stored >= kMaxStoredFrames)
            return true;
    }
}

void DecodeRun::resetHistory() {
    filter0_.reset();
    if (filter1_) filter1_->reset();
    if (layer3_) layer3_->seekNotify();
    mainData_.reset();
}

// The last frame is decoded: the media that follows plays on into this sink when it
// is open and its samples are like these; while it opens, or while the player has not
// yet said what follows this one, the thread waits.
DecodeRun::Step DecodeRun::atTheEnd() {
    // The next part in another format waits for this one to be played out.
    if (partEnded_) return samePcm(format_, pcmOf(header_, control_)) ? Step::kNextPart : Step::kGoOn;
    int state = control_.followState;
    if (state == DecoderControl::kFollowOpening || state == DecoderControl::kFollowAwaited)
        return Step::kWait;
    if (state != DecoderControl::kFollowReady ||
        !samePcm(format_, pcmOf(*control_.followHeader, control_)))
        return Step::kGoOn;
    // Named before it is taken: a withdrawal that finds it taken knows it is too late.
    control_.joinedRun = control_.followRun;
    return control_.followState.compare_exchange_strong(state, DecoderControl::kFollowAwaited)
               ? Step::kJoin
               : Step::kGoOn;
}

// A seek meant for the stream before the join, which is no longer at hand: the play
// ends at once as at a late seek, and the player plays that stream again from it.
int DecodeRun::seekBehind() {
    sink_->setStopping();
    sink_.reset();
    control_.finished = true;
    control_.postFor(control_.seekRun, WM_PLAYER_FINISHED, kFinishedAtEnd);
    return kExitOk;
}

// The next part of the file plays on in a run of its own, with decoders and filters
// that start afresh as in a file of its own (only a stream that goes on in another
// channel count keeps its main data); a sink of another format is closed first, once
// played out, and the factory asked for one of the new format (none, for a WAV file:
// the play ends there).
int DecodeRun::nextPart() {
    if (layer3_ && header_.partContinuesStream())
        mainData_ = std::make_unique<Layer3Decoder::MainData>(layer3_->mainData());
    if (!samePcm(format_, pcmOf(header_, control_))) {
        post(WM_PLAYER_FORMAT, header_.part());
        sink_.reset();
        trimming_ = nullptr;
    }
    return kNextPart;
}

void DecodeRun::noteNewPart() {
    if (header_.part() != part_) streamEnded_ = partEnded_ = true;
}

// One frame, or after the last one a slice of the play-out.
void DecodeRun::advance() {
    if (streamEnded_) {
        playingOut_ = true;
        playedOut_ = sink_->playOut(kPlayOutSliceMs);
        return;
    }
    decodeFrame(Use::kHeard);
    streamEnded_ = !header_.readHeader(stream_, checksum_);
    if (!streamEnded_) noteNewPart();
}

// The device stops at once instead of playing out what it holds.
int DecodeRun::stop() {
    sink_->setStopping();
    sink_.reset();
    return kExitOk;
}

// finished is set: the sink closes (a WAV sink completes its file, a failed device is
// reset), then the shell hears why the play ended.
int DecodeRun::finish() {
    bool deviceFailed = sink_->failed();
    sink_.reset();
    post(WM_PLAYER_FINISHED, deviceFailed ? kFinishedDeviceFailed : kFinishedAtEnd);
    return deviceFailed ? kExitFailure : kExitOk;
}

// False when a Layer III frame's main data were not all at hand.
bool DecodeRun::decodeFrame(Use use) {
    if (header_.carriesTag()) return true;  // the encoder's tag frame holds no audio
    if (trimming_ && use == Use::kHeard) {
        trimming_->setPosition(header_.sampleInPart(stream_.currentFrame()));
    }
    // A change of layer in mid-stream to a frame longer than the first would overrun
    // the sink's buffer: such a frame is dropped.
    if (header_.samplesPerFrame() > sinkCapacity_) return true;
    followLayer();
    // Each flushes the sink itself when heard.
    if (use == Use::kMainDataOnly) {
        if (layer3_) layer3_->storeMainData();
        return true;
    }
    if (layer3_) return layer3_->decodeFrame(use == Use::kHeard);
    layer12_->decodeFrame(checksum_, use == Use::kHeard);
    return true;
}

void DecodeRun::followLayer() {
    if (header_.layer() == currentLayer_) return;
    currentLayer_ = header_.layer();
    layer12_.reset();
    layer3_.reset();
    if (currentLayer_ == 3) {
        layer3_ = std::make_unique<Layer3Decoder>(stream_, header_, filter0_, filter1(), *sink_, channelSelect_);
        if (mainData_) layer3_->continueFrom(*mainData_);
    } else {
        layer12_ = std::make_unique<Layer12Decoder>(stream_, header_, filter0_, filter1(), *sink_, channelSelect_);
    }
    mainData_.reset();
}

}  // namespace

// Runs one stream after another while each next one joins the one before.
int DecodeThreadProc(void* control) {
    auto& decoderControl = *static_cast<DecoderControl*>(control);
    if (!decoderControl.stream || !decoderControl.header) return kExitFailure;
    Carried carried;
    uint64_t startSample = decoderControl.startSample;
    for (;;) {
        DecodeRun run(decoderControl, std::move(carried), startSample);
        startSample = 0;
        int result = run.run();
        if (result == kNextPart) {
            carried = run.handOver();
            continue;
        }
        if (result != kJoined) return result;
        carried = run.handOver();
        decoderControl.stream = decoderControl.followStream;
        decoderControl.header = decoderControl.followHeader;
        decoderControl.gain = decoderControl.followGain;
        uint32_t next = decoderControl.joinedRun;
        decoderControl.runId = next;
        decoderControl.postFromRun(WM_PLAYER_JOINED);
        if (WaveOutputSlot* slot = decoderControl.waveOutSlot) {
            const DecoderControl* c = &decoderControl;
            slot->markJoin([c, next](uint32_t delayMs) {
                c->postFor(next, WM_PLAYER_HEARD, delayMs);
            });
        }
    }
}
