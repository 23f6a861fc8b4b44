// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "player/mpeg_opening.h"

// What --info prints of an opened file: the properties box's text and the tags.
std::string describe(const MpegOpening& opening);
// The same fields as one JSON object on one line, numbers as numbers, the length in
// seconds and in samples per channel (the source signal's, where the encoder's tag
// gives its delay and padding).
std::string describeAsJson(const std::string& name, const MpegOpening& opening);
