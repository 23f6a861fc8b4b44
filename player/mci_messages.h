// SPDX-License-Identifier: MIT
#pragma once

// The captions of the media-control player's error boxes; the body is the interface's
// own text for the error.
namespace mci_messages {
constexpr const char* kOpenMedia = "There has been an error opening the multimedia.";
constexpr const char* kOpenAudioDevice = "There has been an error opening the audio device.";
constexpr const char* kTimeFormat = "There has been an error setting the time format.";
constexpr const char* kFileLength = "There has been an error getting the file length.";
constexpr const char* kTrackCount = "There has been an error getting the number of tracks.";
constexpr const char* kTrackLength = "There has been an error getting the track length.";
constexpr const char* kPlay = "There has been an error playing.";
constexpr const char* kPosition = "There has been an error getting position.";
constexpr const char* kStopAtEnd = "There has been an error stopping at the end.";
constexpr const char* kStopBeforeSeek = "There has been an error stopping before seeking.";
constexpr const char* kSeek = "There has been an error seeking.";
constexpr const char* kPause = "Could not pause";
// Bodies of our own, where the interface has no text.
constexpr const char* kNoThread = "The media-control thread could not start.";
constexpr const char* kUnknownError = "Media control error ";  // and the code
constexpr const char* kNameTooLong = "The file name is too long for media control:\n";
}  // namespace mci_messages
