// SPDX-License-Identifier: MIT
#include "tags/track_tags.h"

#include <cctype>

#include "tags/ape_tag.h"
#include "tags/id3v1_tag.h"
#include "tags/id3v2_tag.h"

namespace {

constexpr std::string TrackTags::*kFields[] = {&TrackTags::title, &TrackTags::artist,
                                                &TrackTags::album, &TrackTags::track,
                                                &TrackTags::year};

// A date ("2004-05-12", as ID3v2.4 and some APE writers give it) shows its year.
std::string yearOf(std::string text) {
    auto digit = [&](size_t i) { return std::isdigit(static_cast<unsigned char>(text[i])) != 0; };
    if (text.size() > 4 && digit(0) && digit(1) && digit(2) && digit(3) && !digit(4))
        text.resize(4);
    return text;
}

}  // namespace

TrackTags TrackTags::read(platform::InputFile& file) {
    TrackTags tags;
    id3v2_tag::readAtStart(file, tags);
    // The tags at the end, from the last one back: APEv2 ends the file or stands
    // before ID3v1; an appended ID3v2 comes before both.
    uint64_t end = file.size();
    TrackTags ape;
    TrackTags id3v1;
    if (!ape_tag::readBefore(file, end, ape) && id3v1_tag::readBefore(file, end, id3v1))
        ape_tag::readBefore(file, end, ape);
    TrackTags appended;
    id3v2_tag::readBefore(file, end, appended);
    tags.fillFrom(appended);
    tags.fillFrom(ape);
    tags.fillFrom(id3v1);
    tags.year = yearOf(tags.year);
    return tags;
}

bool TrackTags::empty() const {
    for (auto field : kFields) {
        if (!(this->*field).empty()) return false;
    }
    return true;
}

void TrackTags::fillFrom(const TrackTags& other) {
    for (auto field : kFields) {
        if ((this->*field).empty()) this->*field = other.*field;
    }
    replayGain.fillFrom(other.replayGain);
}
