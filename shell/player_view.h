// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/message_target.h"

class RecentList;

// What the player shows and how it reaches its window: the main window in the Windows
// build, a fake in the tests. Every call returns at once except showBox, which runs a
// modal loop; the player calls it only from runLater's kShowBoxes, never inside a
// change of state.
class PlayerView {
public:
    // kNote: a passing word (the volume's new level).
    enum class StatusPart { kState = 0, kNote = 1, kTime = 2, kRepeat = 3 };
    enum class Command { kPlay, kPause, kStop, kRepeat, kBack, kForward, kProperties,
                         kNextInList, kPreviousInList };
    // kQuestion: a warning asked with Yes and No.
    enum class BoxIcon { kError, kWarning, kInformation, kQuestion };
    // What the taskbar button shows of the play.
    enum class Progress { kNone, kPlaying, kPaused };
    // What the window holds for the media: nothing while none is loaded; the keyboard's
    // media keys once one is; and, while a file plays, a watch on its device, so that
    // the user can still eject it.
    enum class MediaUse { kNone, kLoaded, kPlaying };
    // Work the player gives itself for later, from the message loop.
    enum class Later { kOpenQueued, kShowBoxes, kRetryFollow, kNextHeard, kClearNote,
                       kSaveState, kEndGathering };

    virtual ~PlayerView() = default;

    virtual void setTitle(const std::string& text) = 0;
    virtual void setStatus(StatusPart part, const char* text) = 0;
    // A command's menu item, and its button where it has one.
    virtual void enableCommand(Command command, bool enabled) = 0;
    virtual void checkCommand(Command command, bool checked) = 0;

    virtual int barPosition() const = 0;
    virtual void setBarPosition(int position) = 0;
    // Range 0..length, thumb at 0, enabled.
    virtual void prepareBar(uint32_t length, uint32_t page) = 0;
    // The same, the thumb left where it is.
    virtual void setBarRange(uint32_t length, uint32_t page) = 0;
    virtual void disableBar() = 0;
    // name: the media that plays with kPlaying, empty otherwise.
    virtual void useMedia(MediaUse use, const std::string& name) = 0;
    // The recent list's menu shows its entries.
    virtual void showRecent(RecentList& list) = 0;
    // The taskbar button: the play's state, and how far it has come of its length.
    virtual void showProgress(Progress progress, uint32_t position, uint32_t length) = 0;
    // A failure's box is up (true) or has gone: the taskbar button says so meanwhile.
    virtual void showFailure(bool shown) = 0;

    // A modal box owned by the window; false when a question was answered No.
    virtual bool showBox(const std::string& text, const std::string& caption, BoxIcon icon) = 0;
    // Has the player's runLater(what) called from the message loop after delayMs.
    virtual void runLater(Later what, uint32_t delayMs) = 0;
    // The window closes; the message loop ends.
    virtual void close() = 0;
    // Where the player's own workers (the list reads) post their messages.
    virtual std::shared_ptr<platform::MessageTarget> messageTarget() = 0;
};
