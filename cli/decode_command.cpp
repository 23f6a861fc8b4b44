// SPDX-License-Identifier: MIT
#include "cli/decode_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "decoder/decoder_messages.h"
#include "decoder/frame_header.h"
#include "decoder/mpeg_stream.h"
#include "tags/track_tags.h"
#include "output/output_messages.h"
#include "platform/input_file.h"
#include "platform/thread.h"
#include "player/decode_thread.h"
#include "player/decoder_control.h"
#include "player/message_queue.h"
#include "player/replay_gain_policy.h"
#include "player/stream_properties.h"

namespace {

constexpr uint32_t kPollMs = 100;

// Opens the file, reads its first frame and measures the stream, as the player does
// before it plays.
bool openStream(MpegStream& stream, FrameHeader& header) {
    if (!stream.isOpen()) return false;
    FrameChecksum* checksum = nullptr;
    if (header.readHeader(stream, checksum)) {
        header.measureStream(stream);
        return true;
    }
    if (header.sampleFrequency() == FrameHeader::kReservedFrequency)
        std::fprintf(stderr, "%s\n", decoder_messages::kUnknownFrequency);
    std::fprintf(stderr, "%s\n", decoder_messages::kNoHeader);
    return false;
}

// The file's tags, with the gains of LAME's tag where they give none.
TrackTags tagsOf(const char* fileName, const FrameHeader& header) {
    TrackTags tags;
    if (auto file = platform::openInputFile(fileName)) tags = TrackTags::read(*file);
    addEncoderGains(header, tags.replayGain);
    return tags;
}

void configure(DecoderControl& control, const DecodeOptions& options) {
    control.channelSelect = options.channelSelect;
    control.useScale = options.useScale;
    control.scaleFactor = options.scaleFactor;
    control.rawOutput = options.raw;
    control.gapless = options.gapless;
    if (options.wavName) {
        control.outputKind = 2;
        std::strncpy(control.outputFileName, options.wavName,
                     DecoderControl::kOutputFileNameBytes - 1);
    }
    if (options.seek) control.seekAsked = DecoderControl::seekRequestOf(1, options.seekFrame);
}

// Waits for the thread's end, reading the queue between waits as the player's window
// would: the thread's own end is the signal, so the posts of the run never wake this
// thread one by one.
int waitForEnd(platform::Thread& thread, MessageQueue& queue) {
    PostedMessage message{};
    while (!thread.waitFor(kPollMs)) {
        while (queue.take(message, 0)) {}
    }
    return thread.exitCode() == 0 ? kExitOk : kExitFailure;
}

}  // namespace

int printInfo(const char* fileName) {
    MpegStream stream(fileName);
    FrameHeader header;
    if (!openStream(stream, header)) return kExitFailure;
    std::string text = StreamPropertiesText(header, stream, header.positionRange(stream));
    text += TrackTagsText(tagsOf(fileName, header));
    text += "\n";
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return kExitOk;
    std::fprintf(stderr, "%s: %s\n", output_messages::kRawWriteFailed, std::strerror(errno));
    return kExitFailure;
}

int runDecode(const DecodeOptions& options) {
    MpegStream stream(options.fileName);
    FrameHeader header;
    if (!openStream(stream, header)) return kExitFailure;
    MessageQueue queue;
    DecoderControl control;
    control.stream = &stream;
    control.header = &header;
    control.window = &queue;
    configure(control, options);
    ReplayGainPolicy replayGain;
    replayGain.mode = options.replayGain;
    control.gain = replayGain.linearGain(tagsOf(options.fileName, header).replayGain);
    platform::Thread thread;
    if (!thread.start(DecodeThreadProc, &control)) return kExitFailure;
    return waitForEnd(thread, queue);
}
