// SPDX-License-Identifier: MIT
#pragma once

// What the play lists tell the user, with the captions of their boxes.
namespace playlist_messages {
constexpr const char* kUnableToOpen = "Unable to open the playlist ";
constexpr const char* kUnableToOpenCaption = "Error opening playlist";
constexpr const char* kInvalidFile = "Invalid file in playlist : ";
constexpr const char* kInvalidFileEnd = ". File will not be added.\nContinue to warn? ";
constexpr const char* kInvalidFileCaption = "Warning";
constexpr const char* kRecursion =
    "The maximum level of list recursion has been exceeded. Check to make sure your list does "
    "not contain a cycle.";
constexpr const char* kRecursionCaption = "List recursion error";
}  // namespace playlist_messages
