// SPDX-License-Identifier: MIT
#include "shell/track_title.h"

#include <gtest/gtest.h>

namespace {

// The album is set each time though no expected title holds it, so an album that slips into a
// title fails.
TrackTags named(const std::string& title, const std::string& artist) {
    TrackTags tags;
    tags.title = title;
    tags.artist = artist;
    tags.album = "Album";
    return tags;
}

// Control characters from a tag or a label become spaces.
TEST(TrackTitleTest, FileAlone) {
    struct Case {
        TrackTags tags;
        const char* title;
    } const cases[] = {
        {named("Title", "Artist"), "Artist - Title"},
        {named("Title", ""), "Title"},
        {named("", "Artist"), "03 - track.mp3"},
        {TrackTags{}, "03 - track.mp3"},
        {named("Two\r\nlines\tand\x7f", "A\x01rtist"), "A rtist - Two  lines and "},
    };
    // An artist without a title is not enough: the file name then stands in for the whole.
    for (const Case& c : cases) EXPECT_EQ(TrackTitle(c.tags, "03 - track.mp3"), c.title);
}

// The number comes first in each case. A label from the list beats the tags; without one the order
// is as for a single file. A label's tab and newline become one space each.
TEST(TrackTitleTest, ListEntry) {
    struct Case {
        const char* listLabel;
        TrackTags tags;
        const char* title;
    } const cases[] = {
        {"Label from #EXTINF", named("Title", "Artist"), "2. Label from #EXTINF"},
        {"", named("Title", "Artist"), "2. Artist - Title"},
        {"", named("Title", ""), "2. Title"},
        {"", named("", "Artist"), "2. a.mp3"},
        {"Label\twith\ntab", TrackTags{}, "2. Label with tab"},
    };
    for (const Case& c : cases) EXPECT_EQ(ListTrackTitle(2, c.listLabel, c.tags, "a.mp3"), c.title);
}

}  // namespace
