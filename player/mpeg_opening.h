// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "decoder/frame_header.h"
#include "decoder/mpeg_stream.h"
#include "platform/input_file.h"
#include "tags/track_tags.h"

// What opening an MPEG audio file gives: the stream standing after its first header,
// that header, the length in frames, or why it did not open.
struct MpegOpening {
    std::unique_ptr<MpegStream> stream;
    std::unique_ptr<FrameHeader> header;
    uint32_t length = 0;
    TrackTags tags;
    std::string errorText;  // empty after a failure whose box has been shown already
    std::string errorCaption;
};

// All that opening a file takes (opening it, finding the first header however far in
// it lies, walking its frames for its exact length and its parts, reading its tags),
// after which the file's handle is let go until the stream is read again. It may take
// long and runs on the decoder's worker; abandon, once raised, cuts the walk short.
// False when the file is not playable.
bool openMpegFile(const std::string& name, MpegOpening& opening,
                  const std::atomic<bool>* abandon = nullptr);

// The tags of the opened media's file, read through a handle of their own (the stream
// stays where it is). They come before what the encoder's tag says.
void readTags(platform::InputFile& file, MpegOpening& opening);

// The same for an input already open (standard input, a file in memory), without its
// tags. An input that cannot seek (a pipe) is not walked: its length is an estimate.
bool openMpegInput(std::unique_ptr<platform::InputFile> file, MpegOpening& opening,
                   const std::atomic<bool>* abandon = nullptr);
