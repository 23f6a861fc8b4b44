// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "decoder/frame_header.h"
#include "decoder/mpeg_stream.h"
#include "tags/track_tags.h"

// The text of the properties box: version, layer, mode, frequency, bit rate (the
// average of a variable rate file), flags, all of the audio's first frame (not of a tag's),
// frames (length, the position bar's range), playing time (length's when play has grown
// it past the frames counted) and file size.
std::string StreamPropertiesText(const FrameHeader& header, const MpegStream& stream,
                                 unsigned length);

// The lines that follow the stream's in the properties box: a blank line, then
// "Title", "Artist", "Album", "Track" and "Year" for the fields the tags give, then
// the ReplayGain values found; empty when they give none.
std::string TrackTagsText(const TrackTags& tags);
