// SPDX-License-Identifier: MIT
// tarvoly-decode: the command-line front end of the decoding engine.
#include <cstdio>
#include <cstring>

#include "decoder/decoder_messages.h"
#include "decoder/frame_header.h"
#include "decoder/mpeg_stream.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "player/stream_properties.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: tarvoly-decode --info FILE\n";

int usage() {
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

int printInfo(const char* fileName) {
    MpegStream stream(fileName);
    if (!stream.isOpen()) return kExitFailure;
    FrameHeader header;
    FrameChecksum* checksum = nullptr;
    if (!header.readHeader(stream, checksum)) {
        std::fprintf(stderr, "%s\n", decoder_messages::kNoHeader);
        return kExitFailure;
    }
    std::string text = StreamPropertiesText(header, stream, header.positionRange(stream));
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    platform::setStandardOutputBinary();
    platform::routeMessageBoxesToStandardError();
    if (argc == 3 && std::strcmp(argv[1], "--info") == 0) return printInfo(argv[2]);
    return usage();
}
