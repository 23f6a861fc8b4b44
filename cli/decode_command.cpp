// SPDX-License-Identifier: MIT
#include "cli/decode_command.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/fault_log.h"
#include "cli/sink_reference.h"
#include "cli/stream_description.h"
#include "decoder/decoder_messages.h"
#include "output/output_messages.h"
#include "output/raw_sample_sink.h"
#include "output/wave_file_sink.h"
#include "platform/memory_file.h"
#include "platform/output_file.h"
#include "platform/thread.h"
#include "player/decode_thread.h"
#include "player/decoder_control.h"
#include "player/message_queue.h"
#include "player/mpeg_opening.h"
#include "player/player_messages.h"

namespace {

constexpr uint32_t kPollMs = 100;
constexpr int kMaxSamplesPerFrame = 1152;

std::string shownName(const char* name) {
    return DecodeOptions::isStandardStream(name) ? "standard input" : name;
}

void complain(const std::string& text) { std::fprintf(stderr, "tarvoly-decode: %s\n", text.c_str()); }

// All of standard input, for what needs the whole stream at once (--info).
std::vector<uint8_t> readAll(platform::InputFile& input) {
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    long got;
    while ((got = input.read(chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    return bytes;
}

// Opens one input as the player opens a file. What cannot seek (standard input, a
// FIFO) is read as it comes, or read whole first where walked is asked for: its
// length is known at its end.
bool openInput(const char* name, bool walked, MpegOpening& opening) {
    const bool standard = DecodeOptions::isStandardStream(name);
    auto input = standard ? platform::openStandardInput() : platform::openInputFile(name);
    if (!input) {
        complain(decoder_messages::kOpenFailed + shownName(name));
        return false;
    }
    // The tags are read through a handle of their own: the stream stays where it is.
    std::unique_ptr<platform::InputFile> tagFile;
    if (walked && !input->seekable()) {
        std::vector<uint8_t> bytes = readAll(*input);
        tagFile = std::make_unique<platform::MemoryFile>(bytes);
        input = std::make_unique<platform::MemoryFile>(std::move(bytes));
    } else if (input->seekable() && !standard) {
        tagFile = platform::openInputFile(name);
    }
    if (!openMpegInput(std::move(input), opening)) {
        complain(shownName(name) + ": " + opening.errorText);
        return false;
    }
    if (tagFile) readTags(*tagFile, opening);
    return true;
}

int channelsOf(const FrameHeader& header, const DecodeOptions& options) {
    return header.mode() == FrameHeader::kSingleChannel || options.channelSelect != 0 ? 1 : 2;
}

std::string formatText(const FrameHeader& header, const DecodeOptions& options) {
    return std::to_string(header.frequency()) + " Hz, " +
           std::to_string(channelsOf(header, options)) + " channel(s)";
}

struct Input {
    const char* name;
    MpegOpening opening;
    FaultLog faults;
    bool endsAtFormatChange = false;  // into a WAV file, which holds one format
};

// Every input to decode opened, and of one format, before anything is written.
bool openInputs(const DecodeOptions& options, std::vector<std::unique_ptr<Input>>& inputs) {
    for (const char* name : options.inputs) {
        auto input = std::make_unique<Input>();
        input->name = name;
        if (!openInput(name, false, input->opening)) return false;
        inputs.push_back(std::move(input));
    }
    const FrameHeader& first = inputs.front()->opening.header->audioHeader();
    for (const auto& input : inputs) {
        const FrameHeader& header = input->opening.header->audioHeader();
        if (header.frequency() == first.frequency() &&
            channelsOf(header, options) == channelsOf(first, options))
            continue;
        complain(shownName(input->name) + ": " + formatText(header, options) + ", unlike " +
                 shownName(inputs.front()->name) + " (" + formatText(first, options) + ")");
        return false;
    }
    return true;
}

// The output of each format the decode thread asks for (a file's rate or channels may
// change inside it); null where there is none for it.
using OutputFor = std::function<SampleSink*(const PcmFormat& format)>;

// The decode thread's control block, with the outputs its sink references lend.
struct CommandControl : DecoderControl {
    OutputFor outputFor;
    SinkTally tally;
};

SampleSink* lendOutput(const PcmFormat& format, DecoderControl& control) {
    auto& command = static_cast<CommandControl&>(control);
    SampleSink* output = command.outputFor(format);
    return output ? new SinkReference(*output, command.tally) : nullptr;
}

// Where the part begins in the file's decode, and its format; a WAV file ends there.
void tellFormatChange(Input& input, const DecodeOptions& options, size_t part) {
    const FrameHeader& header = *input.opening.header;
    const std::string format = formatText(header.partHeader(part), options);
    if (options.mode == DecodeOptions::Mode::kTest) {
        const int frame = header.partFirstFrame(part);
        input.faults.formatChange(input.opening.stream->firstFrameOffset() + header.partOffset(part),
                                  frame, format);
        return;
    }
    const std::string sample = std::to_string(header.samplesBeforePart(part, options.gapless));
    input.endsAtFormatChange = !options.raw;
    if (input.endsAtFormatChange)
        complain(shownName(input.name) + ": the WAV file ends at sample " + sample +
                 ", where the format changes to " + format + ": a WAV file holds one format");
    else
        complain(shownName(input.name) + ": the format changes at sample " + sample + " to " + format);
}

// Waits for the thread's end, reading the queue between waits as the player's window
// would: the thread's own end is the signal, so the posts of the run never wake this
// thread one by one.
int waitForEnd(platform::Thread& thread, MessageQueue& queue, Input& input,
               const DecodeOptions& options) {
    PostedMessage message{};
    for (bool ended = false; !ended;) {
        ended = thread.waitFor(kPollMs);
        while (queue.take(message, 0)) {
            if (message.message == WM_PLAYER_FORMAT) tellFormatChange(input, options, message.wParam);
        }
    }
    return thread.exitCode() == 0 ? kExitOk : kExitFailure;
}

// The samples per channel a start at frame drops of the output: a pipe cannot seek,
// so it decodes from the start and drops what lies before.
uint64_t samplesBefore(const FrameHeader& header, int32_t frame, bool gapless) {
    uint64_t start = uint64_t(frame) * uint64_t(header.samplesPerFrame());
    std::optional<SourceSamples> source = header.sourceSamples();
    uint64_t first = gapless && source ? source->first : 0;
    return start > first ? start - first : 0;
}

// Decodes one input into the outputs through the decode thread; its faults go to its
// log, the samples per channel it gave to samples.
int decodeInput(Input& input, const OutputFor& outputFor, const DecodeOptions& options,
                uint64_t& samples) {
    MessageQueue queue;
    CommandControl control;
    MpegOpening& opening = input.opening;
    opening.stream->setFaultListener(&input.faults);
    control.stream = opening.stream.get();
    control.header = opening.header.get();
    control.window = &queue;
    control.channelSelect = options.channelSelect;
    control.useScale = options.useScale;
    control.scaleFactor = options.scaleFactor;
    ReplayGainPolicy replayGain;
    replayGain.mode = options.replayGain;
    control.gain = float(std::pow(10.0, options.gainDb / 20)) *
                   replayGain.linearGain(opening.tags.replayGain);
    control.gapless = options.gapless;
    control.waveSinkFactory = lendOutput;
    control.outputFor = outputFor;
    const bool seekable = opening.stream->seekable();
    if (options.seek && seekable)
        control.seekAsked = DecoderControl::seekRequestOf(1, options.seekFrame);
    else if (options.seek)
        control.tally.toSkip = samplesBefore(*opening.header, options.seekFrame, options.gapless);
    if (options.start) {
        const uint64_t start = options.startTime.sampleAt(opening.header->frequency());
        if (seekable) control.startSample = start;
        else control.tally.toSkip = start;
    }
    platform::Thread thread;
    if (!thread.start(DecodeThreadProc, &control)) return kExitFailure;
    int status = waitForEnd(thread, queue, input, options);
    samples = control.tally.passed;
    return status;
}

// The encoder's tag says how many frames follow it: a count that differs is damage
// (frames lost or added), which only a whole walk finds.
void checkTag(Input& input) {
    const FrameHeader& header = *input.opening.header;
    const VbrTag* tag = header.tag();
    if (!tag || !tag->frames()) return;
    const MpegStream& stream = *input.opening.stream;
    // A file joined from several: the tag counts the frames of its own part.
    uint32_t found = uint32_t(header.partCount() > 1 ? header.partFirstFrame(1) : stream.currentFrame() + 1);
    uint64_t tagOffset = stream.firstFrameOffset() - tag->tagFrameBytes();
    if (*tag->frames() != found) input.faults.tagFramesDiffer(tagOffset, *tag->frames(), found);
}

// Where the samples go: standard output as raw bytes or a WAV file.
struct Output {
    std::unique_ptr<RawSampleSink> raw;
    std::unique_ptr<WaveFileSink> wave;
    unsigned frequency = 0;
    int channels = 0;
    std::optional<SampleFormat> floats;
    uint64_t overBefore = 0;  // of the raw sinks of formats before

    SampleSink& sink() { return raw ? static_cast<SampleSink&>(*raw) : *wave; }
    uint64_t overFullScale() const {
        return raw ? overBefore + raw->overFullScale() : wave->overFullScale();
    }
    // Raw samples go on in any format, through a sink of its channel count; a WAV
    // file holds the one it began with.
    SampleSink* forFormat(const PcmFormat& format) {
        if (format.frequency == frequency && format.channels == channels) return &sink();
        if (!raw) return nullptr;
        frequency = format.frequency;
        if (format.channels != channels) {
            raw->playOut(0);
            overBefore += raw->overFullScale();
            channels = format.channels;
            raw = makeRaw(channels, floats);
        }
        return raw.get();
    }
    static std::unique_ptr<RawSampleSink> makeRaw(int channels, std::optional<SampleFormat> floats) {
        return floats ? std::make_unique<RawSampleSink>(channels, *floats)
                      : std::make_unique<RawSampleSink>(channels);
    }
};

Output makeOutput(const DecodeOptions& options, const FrameHeader& header) {
    int channels = channelsOf(header, options);
    Output output;
    output.frequency = header.frequency();
    output.channels = channels;
    if (options.floatOutput()) output.floats = options.format;
    const std::optional<SampleFormat>& floats = output.floats;
    if (options.raw) {
        output.raw = Output::makeRaw(channels, floats);
        return output;
    }
    // Sized for the longest frame, whatever layer each file has.
    PcmFormat format = {header.frequency(), channels, kMaxSamplesPerFrame};
    auto file = DecodeOptions::isStandardStream(options.wavName)
                    ? platform::openStandardOutput()
                    : platform::createOutputFile(options.wavName);
    output.wave = std::make_unique<WaveFileSink>(format, std::move(file), floats);
    return output;
}

// A sink that keeps nothing: the integrity check only decodes.
class NoOutput : public SampleSink {
public:
    void putSample(int, int16_t) override {}
    void putInterleaved(const int16_t*, int, int) override {}
    void flush(int) override {}
    void discard() override {}
    void setStopping() override {}
};

std::string faultCount(uint64_t count) {
    return std::to_string(count) + (count == 1 ? " fault" : " faults");
}

bool printed(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return true;
    std::fprintf(stderr, "%s: %s\n", output_messages::kRawWriteFailed, std::strerror(errno));
    return false;
}

}  // namespace

int printInfo(const DecodeOptions& options) {
    int status = kExitOk;
    bool several = options.inputs.size() > 1;
    for (size_t i = 0; i < options.inputs.size(); ++i) {
        const char* name = options.inputs[i];
        MpegOpening opening;
        if (!openInput(name, true, opening)) {
            status = kExitFailure;
            continue;
        }
        std::string text = options.json ? describeAsJson(name, opening) + "\n"
                                         : describe(opening) + "\n";
        if (several && !options.json) text = (i ? "\n" : "") + shownName(name) + ":\n" + text;
        if (!printed(text)) return kExitFailure;
    }
    return status;
}

int runDecode(const DecodeOptions& options) {
    std::vector<std::unique_ptr<Input>> inputs;
    if (!openInputs(options, inputs)) return kExitFailure;
    Output output = makeOutput(options, inputs.front()->opening.header->audioHeader());
    int status = kExitOk;
    const OutputFor outputFor = [&output](const PcmFormat& format) { return output.forFormat(format); };
    for (auto& input : inputs) {
        uint64_t samples = 0;
        const bool decoded = decodeInput(*input, outputFor, options, samples) == kExitOk;
        if (input->endsAtFormatChange) {  // said so already
            status = kExitFailure;
            break;
        }
        if (!decoded || samples == 0) {
            complain(shownName(input->name) + ": no audio decoded");
            status = kExitFailure;
        } else if (!input->faults.empty()) {
            complain(shownName(input->name) + ": damaged data skipped: " + input->faults.summary());
            if (status == kExitOk) status = kExitDamaged;
        }
    }
    output.sink().playOut(0);
    if (uint64_t over = output.overFullScale()) {
        bool floats = options.format == SampleFormat::kF32;
        complain(std::to_string(over) + (floats ? " samples beyond full scale (kept in f32)"
                                                : " samples clipped"));
    }
    return status;  // the output, going, gives a WAV file its sizes
}

int runTest(const DecodeOptions& options) {
    int status = kExitOk;
    for (const char* name : options.inputs) {
        Input input;
        input.name = name;
        if (!openInput(name, false, input.opening)) {
            status = kExitFailure;
            if (!printed(shownName(name) + ": cannot be read\n")) return kExitFailure;
            continue;
        }
        NoOutput output;
        uint64_t samples = 0;
        bool decoded = decodeInput(input, [&output](const PcmFormat&) { return &output; },
                                   options, samples) == kExitOk;
        checkTag(input);
        std::string text = input.faults.listing(shownName(name), *input.opening.header);
        if (!decoded) text += shownName(name) + ": not decoded\n";
        else if (input.faults.empty()) text += shownName(name) + ": OK\n";
        else text += shownName(name) + ": " + faultCount(input.faults.count()) + "\n";
        if (!decoded || !input.faults.empty()) status = kExitFailure;
        if (!printed(text)) return kExitFailure;
    }
    return status;
}
