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
#include "player/mpeg_opening.h"
#include "player/player_messages.h"
#include "player/stream_properties.h"

namespace {

constexpr uint32_t kPollMs = 100;
constexpr char kFormatChanges[] = "The format changes at sample %llu: %u Hz, %s\n";
constexpr char kWavEndsAtFormat[] =
    "The WAV file ends at sample %llu, where the format changes to %u Hz, %s: "
    "a WAV file holds one format\n";

// Opens the file, reads its first frame, measures the stream and reads the tags, as
// the player does before it plays.
bool openStream(const char* fileName, MpegStream& stream, FrameHeader& header, TrackTags& tags) {
    if (!stream.isOpen()) return false;
    FrameChecksum* checksum = nullptr;
    if (header.readHeader(stream, checksum)) {
        header.measureStream(stream);
        if (auto file = platform::openInputFile(fileName)) tags = TrackTags::read(*file);
        takeGaplessComment(header, tags);
        return true;
    }
    if (header.sampleFrequency() == FrameHeader::kReservedFrequency)
        std::fprintf(stderr, "%s\n", decoder_messages::kUnknownFrequency);
    std::fprintf(stderr, "%s\n", decoder_messages::kNoHeader);
    return false;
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

// Where the part begins in the file's decode, and its format.
void tellFormatChange(const FrameHeader& header, const DecodeOptions& options, size_t part) {
    const FrameHeader format = header.partHeader(part);
    const char* channels = format.mode() == FrameHeader::kSingleChannel ? "mono" : "stereo";
    std::fprintf(stderr, options.wavName ? kWavEndsAtFormat : kFormatChanges,
                 static_cast<unsigned long long>(header.samplesBeforePart(part, options.gapless)),
                 format.frequency(), channels);
}

// Waits for the thread's end, reading the queue between waits as the player's window
// would: the thread's own end is the signal, so the posts of the run never wake this
// thread one by one.
int waitForEnd(platform::Thread& thread, MessageQueue& queue, const FrameHeader& header,
               const DecodeOptions& options) {
    PostedMessage message{};
    for (bool ended = false; !ended;) {
        ended = thread.waitFor(kPollMs);
        while (queue.take(message, 0)) {
            if (message.message == WM_PLAYER_FORMAT) tellFormatChange(header, options, message.wParam);
        }
    }
    return thread.exitCode() == 0 ? kExitOk : kExitFailure;
}

}  // namespace

int printInfo(const char* fileName) {
    MpegStream stream(fileName);
    FrameHeader header;
    TrackTags tags;
    if (!openStream(fileName, stream, header, tags)) return kExitFailure;
    std::string text = StreamPropertiesText(header, stream, header.positionRange(stream));
    text += TrackTagsText(tags);
    text += "\n";
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
        return kExitOk;
    std::fprintf(stderr, "%s: %s\n", output_messages::kRawWriteFailed, std::strerror(errno));
    return kExitFailure;
}

int runDecode(const DecodeOptions& options) {
    MpegStream stream(options.fileName);
    FrameHeader header;
    TrackTags tags;
    if (!openStream(options.fileName, stream, header, tags)) return kExitFailure;
    MessageQueue queue;
    DecoderControl control;
    control.stream = &stream;
    control.header = &header;
    control.window = &queue;
    configure(control, options);
    platform::Thread thread;
    if (!thread.start(DecodeThreadProc, &control)) return kExitFailure;
    return waitForEnd(thread, queue, header, options);
}
