// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/input_file.h"
#include "tags/replay_gain.h"

// What a file's tags say of the track, in UTF-8; an empty field is one no tag gives.
struct TrackTags {
    std::string title;
    std::string artist;
    std::string album;
    std::string track;
    std::string year;
    ReplayGain replayGain;
    // The encoder's delay and padding in samples that iTunes writes into an ID3v2
    // comment named "iTunSMPB" (counted as LAME counts its own; the length it gives
    // follows from them); not shown, so not a field that empty() and fillFrom() see.
    struct Gapless {
        int delay;
        int padding;
    };
    std::optional<Gapless> gapless;

    // Reads every tag the file carries: ID3v2 at the start (and one appended with a
    // footer), APEv2 and ID3v1 at the end. For each field ID3v2 comes before APEv2,
    // APEv2 before ID3v1. Nothing is allocated beyond what the file holds.
    static TrackTags read(platform::InputFile& file);

    // No text field set (the gains are not shown as the track's own words).
    bool empty() const;
    // Takes from other each field this one lacks.
    void fillFrom(const TrackTags& other);
};
