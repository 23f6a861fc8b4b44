// SPDX-License-Identifier: MIT
// What the listener keeps: the player's own volume, the ReplayGain each media plays
// at, and where play was, so that a start with no name goes on from there.
#include <algorithm>
#include <utility>

#include "platform/file_exists.h"
#include "shell/player.h"
#include "shell/shell_messages.h"

namespace {
namespace text = shell_messages;
using Part = PlayerView::StatusPart;
}  // namespace

void Player::keepStateIn(SettingsStore& store) {
    stateStore_ = &store;
    listening_.load(store);
}

void Player::volumeUp() { changeVolume(1); }

void Player::volumeDown() { changeVolume(-1); }

// A fine wheel turns by less than a notch at a time: the rest waits for more.
void Player::wheelTurned(int delta) {
    wheelRest_ += delta;
    int steps = wheelRest_ / kWheelNotch;
    wheelRest_ -= steps * kWheelNotch;
    if (steps != 0) changeVolume(steps);
}

void Player::changeVolume(int steps) {
    int volume = std::clamp(listening_.volume + steps * kVolumeStep, 0, ResumeState::kFullVolume);
    listening_.volume = volume;
    if (PlaybackWorker* playing = worker()) playing->setVolume(volume);
    view_.setStatus(Part::kNote, text::volumeNote(volume).c_str());
    view_.runLater(PlayerView::Later::kClearNote, kNoteMs);
}

// A new worker plays at the volume, with the gains its media is due: the album's
// while a list plays in order (in Auto).
void Player::prepareWorker() {
    worker()->setVolume(listening_.volume);
    worker()->setReplayGain(settings_.replayGainPolicy(list_.active()));
}

// What plays and where: a list file by its entry, anything else by its own name. With
// Resume off only the volume is kept.
void Player::saveState() {
    if (!stateStore_) return;
    listening_.name.clear();
    listening_.entry = -1;
    listening_.entryName.clear();
    listening_.position = 0;
    if (settings_.Resume && state_.fileOpen && !currentName_.empty()) {
        bool list = !listName_.empty() && list_.active();
        listening_.name = list ? listName_ : currentName_;
        listening_.entry = list ? list_.currentIndex() : -1;
        if (list) listening_.entryName = currentName_;
        listening_.position = resumeAt_ ? uint32_t(*resumeAt_)
                                        : uint32_t(std::max(view_.barPosition(), 0));
    }
    listening_.save(*stateStore_);
}

// Once a minute while it plays, so that a power cut loses little.
void Player::scheduleStateSave() {
    if (stateSaveScheduled_ || !stateStore_) return;
    stateSaveScheduled_ = true;
    view_.runLater(PlayerView::Later::kSaveState, kStateSaveMs);
}

// The entry of a list is looked at before the list is read: the reader would say that
// it has gone.
void Player::resumeLastPlay() {
    if (!stateStore_ || !settings_.Resume || listening_.name.empty() ||
        !platform::fileExists(listening_.name.c_str()) ||
        (listening_.entry >= 0 && !platform::fileExists(listening_.entryName.c_str())))
        return;
    resuming_ = listening_;
    openNow({listening_.name});
}

// The entry a list starts from: its first, or the one a resume names (where it was,
// or else the first of its name, as the list may have changed); -1 when the list no
// longer holds it (nothing plays then, without a word).
int Player::firstEntryToPlay() {
    if (!resuming_) return 0;
    int& entry = resuming_->entry;
    auto named = [this](int index) {
        return index >= 0 && index < list_.count() && list_.path(index) == resuming_->entryName;
    };
    if (named(entry)) return entry;
    for (entry = 0; entry < list_.count(); ++entry) {
        if (named(entry)) return entry;
    }
    resuming_.reset();
    return -1;
}

// The media a resume named has opened: it waits, paused where it was, for Play.
bool Player::playResumed() {
    std::optional<ResumeState> resumed = std::exchange(resuming_, std::nullopt);
    if (!resumed || (list_.active() && list_.currentIndex() != resumed->entry))
        return false;
    int32_t at = int32_t(std::min(resumed->position, state_.length));
    resumeAt_ = at;
    view_.setBarPosition(at);
    showTime(uint32_t(at));
    view_.setStatus(Part::kState, text::kPaused);
    showProgress();
    return true;
}

// The taskbar button shows the play as the window does.
void Player::showProgress() {
    using Progress = PlayerView::Progress;
    Progress progress = Progress::kNone;
    if (state_.playing && !state_.paused)
        progress = Progress::kPlaying;
    else if (state_.paused || resumeAt_)
        progress = Progress::kPaused;
    view_.showProgress(progress, uint32_t(std::max(view_.barPosition(), 0)), state_.length);
}
