// SPDX-License-Identifier: MIT
#include "shell/player.h"

#include <utility>

#include "decoder/decoder_messages.h"
#include "output/output_messages.h"
#include "player/format_time.h"
#include "player/player_messages.h"
#include "playlist/list_file_name.h"
#include "shell/open_request.h"
#include "shell/shell_messages.h"
#include "shell/track_title.h"

namespace {

namespace text = shell_messages;
using Command = PlayerView::Command;
using Part = PlayerView::StatusPart;

// Either slash ends a folder: a list's entry may name "./a.mp3".
std::string fileNameWithoutFolder(const std::string& name) {
    size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

Player::Player(PlayerView& view, PlaybackWorkerFactory& workers, const Settings& settings,
               RecentStore& recentFilesStore, RecentStore& recentListsStore)
    : view_(view),
      workers_(workers),
      settings_(settings),
      recentFilesStore_(recentFilesStore),
      recentListsStore_(recentListsStore) {
    recentFiles_.load(recentFilesStore_);
    recentLists_.load(recentListsStore_);
    view_.showRecent(recentFiles_);
    view_.showRecent(recentLists_);
}

Player::~Player() = default;

void Player::showNoFile() { enterNoFileState(); }

void Player::openFromCommandLine(const std::vector<std::string>& names) {
    if (names.empty()) {
        resumeLastPlay();
        return;
    }
    state_.exitAfterPlayArmed = true;
    gathered_.clear();
    gather(names);
    openNow(names);  // under way before the first command
}

void Player::handOver(std::vector<std::string> names, bool startedWithOthers) {
    if (names.empty()) return;
    if (!gathering_ || !startedWithOthers) gathered_.clear();
    gather(names);
    openAndPlay(gathered_);
}

// Each arrival moves the end of the gathering on (the view's timer for later moves).
void Player::gather(const std::vector<std::string>& names) {
    for (const std::string& name : names) gathered_.push_back(name);
    gathering_ = true;
    view_.runLater(PlayerView::Later::kEndGathering, kGatherMs);
}

void Player::openAndPlay(const std::string& name) { openAndPlay(std::vector<std::string>{name}); }

void Player::openAndPlay(std::vector<std::string> names) {
    if (names.empty()) return;
    queuedNames_ = std::move(names);
    view_.runLater(PlayerView::Later::kOpenQueued, 0);
}

void Player::openRecent(bool lists, int index) {
    const RecentList& list = lists ? recentLists_ : recentFiles_;
    if (index < 0 || index >= list.count()) return;
    openAndPlay(list.entry(index));
}

void Player::runLater(PlayerView::Later what) {
    switch (what) {
    case PlayerView::Later::kOpenQueued:
        if (queuedNames_ && !closed_ && !boxes_.showing()) {
            std::vector<std::string> names = std::move(*queuedNames_);
            queuedNames_.reset();
            openNow(names);
        }
        break;
    case PlayerView::Later::kShowBoxes:
        boxes_.showAll();
        if (!boxes_.showing()) runHeld();
        break;
    case PlayerView::Later::kRetryFollow:
        follows_.retryDue();
        giveFollow();
        break;
    case PlayerView::Later::kNextHeard:
        nextHeard();
        break;
    case PlayerView::Later::kEndGathering:
        gathering_ = false;
        break;
    case PlayerView::Later::kClearNote:
        view_.setStatus(Part::kNote, "");
        break;
    case PlayerView::Later::kSaveState:
        stateSaveScheduled_ = false;
        if (state_.playing && !state_.paused) {
            saveState();
            scheduleStateSave();
        }
        break;
    }
}

// A box's message loop still brings the window's commands (a media key, a hand-over,
// a timer, the taskbar's close): they wait until the last box is closed, so that
// nothing starts under a box, then are carried out in order. The box's own change has
// finished before it showed.
bool Player::heldByBox(void (Player::*command)()) {
    if (!boxes_.showing()) return false;
    held_.push_back({command, BarRequest::kOther});
    return true;
}

bool Player::heldByBox(BarRequest request) {
    if (!boxes_.showing()) return false;
    held_.push_back({nullptr, request});
    return true;
}

void Player::runHeld() {
    std::vector<Held> held = std::move(held_);
    held_.clear();
    for (const Held& command : held) {
        if (closed_) break;
        if (command.command)
            (this->*command.command)();
        else
            positionBarRequest(command.request);
    }
    if (queuedNames_ && !closed_) view_.runLater(PlayerView::Later::kOpenQueued, 0);
}

void Player::openNow(const std::vector<std::string>& names) {
    if (names.empty()) return;
    if (names.size() > 1) {
        openNameList(names);
        return;
    }
    const std::string& name = names.front();
    if (!open_request::fits(name)) {
        refuseName(name);
        enterNoFileState();
        return;
    }
    if (isListFileName(name.c_str())) {
        openListFile(name);
        return;
    }
    leaveList();
    startOpen(name, AfterOpen::kPlay);
}

// ---- control states ----

void Player::enterNoFileState() {
    stopPlayback();
    state_.enterNoFile();
    currentName_.clear();
    view_.setTitle("");
    for (Command command : {Command::kPlay, Command::kPause, Command::kStop, Command::kRepeat,
                            Command::kBack, Command::kForward, Command::kProperties})
        view_.enableCommand(command, false);
    view_.disableBar();
    view_.setStatus(Part::kState, text::kNoFile);
    view_.useMedia(PlayerView::MediaUse::kNone, {});
}

void Player::enterReadyState() {
    state_.enterReady();
    // Paused, the worker still holds the file.
    if (state_.paused)
        view_.useMedia(PlayerView::MediaUse::kPlaying, currentName_);
    else
        view_.useMedia(PlayerView::MediaUse::kLoaded, {});
    view_.enableCommand(Command::kPlay, true);
    view_.enableCommand(Command::kPause, false);
}

void Player::enterPlayingState() {
    state_.enterPlaying();
    view_.useMedia(PlayerView::MediaUse::kPlaying, currentName_);
    view_.enableCommand(Command::kPlay, false);
    view_.enableCommand(Command::kPause, true);
    view_.enableCommand(Command::kStop, true);
}

void Player::disableStop() {
    state_.disableStop();
    view_.enableCommand(Command::kStop, false);
}

void Player::enableMediaCommands(bool enabled) {
    for (Command command : {Command::kRepeat, Command::kBack, Command::kForward})
        view_.enableCommand(command, enabled);
}

// ---- opening ----

// A new name shows that it opens, and only Stop (which cancels the open) is live
// meanwhile; the same media opening again after a stop or its end keeps what shows.
void Player::startOpen(const std::string& name, AfterOpen after) {
    if (closed_) return;  // nothing opens once Exit was chosen
    stopPlayback();
    currentName_ = name;
    afterOpen_ = after;
    opening_ = true;
    playWhenOpen_ = pauseWhenOpen_ = false;
    runId_ = newRun();
    if (after == AfterOpen::kPlay) showOpening();
    commands_.start(workers_.make(name, runId_));
    prepareWorker();
    worker()->open(name);
}

void Player::showOpening() {
    state_.enterNoFile();
    for (Command command : {Command::kPlay, Command::kPause, Command::kRepeat, Command::kBack,
                            Command::kForward, Command::kProperties})
        view_.enableCommand(command, false);
    view_.disableBar();
    state_.canStop = true;
    view_.enableCommand(Command::kStop, true);
    view_.setStatus(Part::kState, text::kOpening);
}

uint32_t Player::newRun() {
    if (++lastRunId_ == 0) ++lastRunId_;  // 0 is no run
    return lastRunId_;
}

void Player::opened(uintptr_t succeeded, intptr_t run) {
    if (isFollowRun(run)) {
        followOpened(succeeded != 0);
        return;
    }
    if (!isCurrentRun(run) || !opening_) return;
    opening_ = false;
    if (succeeded)
        openSucceeded();
    else
        openFailed();
}

void Player::openSucceeded() {
    showNewMedia();
    enableMediaCommands(true);
    view_.setStatus(Part::kState, text::kReady);
    if (list_.opening) {
        entryOpened();
        return;
    }
    enterReadyState();
    disableStop();
    switch (afterOpen_) {
    case AfterOpen::kPlay:
        rememberFile(currentName_, true);
        showTitle();
        playNewMedia();
        break;
    case AfterOpen::kReady:
        if (playWhenOpen_) play();
        break;
    case AfterOpen::kEnded:
        if (playWhenOpen_)
            play();
        else
            playOnOrStop();
        break;
    case AfterOpen::kPlayFromSeek: {
        int32_t target = commands_.lastSeekTarget();
        requestSeek(target);
        view_.setBarPosition(target);
        play();
        commands_.playFromSeek();
        break;
    }
    }
}

// The worker's media from its start: its length on the bar, and whether it has
// properties to show.
void Player::showNewMedia() {
    state_.opened(worker()->length());
    view_.enableCommand(Command::kProperties, !worker()->properties(state_.length).empty());
    view_.prepareBar(state_.length, state_.page);
    view_.setStatus(Part::kTime, text::kZeroTime);
}

// An open that failed has its box, and its name leaves the recent files.
void Player::openFailed() {
    PlaybackWorker::Error error = worker()->error();
    commands_.stop();
    if (!error.text.empty()) boxes_.add(error.text, error.caption);
    if (list_.opening) {
        entryFailed();
        return;
    }
    std::string failed = currentName_;
    enterNoFileState();
    rememberFile(failed, false);
}

void Player::cancelOpen() {
    if (list_.opening) leaveList();
    enterNoFileState();
}

void Player::refuseName(const std::string& name) {
    boxes_.add(text::kNameTooLong + text::shownName(name), decoder_messages::kOpenFailedCaption);
}

// An opened name goes to the front of the recent files, a failed one leaves them (a
// name that was not there changes nothing to store).
void Player::rememberFile(const std::string& name, bool opened) {
    if (opened)
        recentFiles_.add(name.c_str());
    else if (!recentFiles_.remove(name.c_str()))
        return;
    recentChanged(recentFiles_);
}

// Stored at once, so that a shutdown, a crash or a kill loses nothing.
void Player::recentChanged(RecentList& list) {
    list.save(&list == &recentFiles_ ? recentFilesStore_ : recentListsStore_);
    view_.showRecent(list);
}

void Player::sessionEnding() {
    recentFiles_.save(recentFilesStore_);
    recentLists_.save(recentListsStore_);
    saveState();
}

// ---- the worker ----

// The worker goes, and with it every command it had not carried out; a list read under
// way is dropped, its boxes unshown.
void Player::stopPlayback() {
    read_.reset();
    state_.seekPending = false;
    state_.playing = false;
    state_.paused = false;
    opening_ = false;
    list_.opening = false;
    commands_.stop();
    follows_.clear();
    resumeAt_.reset();
    view_.setStatus(Part::kState, text::kStopped);
    view_.setStatus(Part::kTime, text::kZeroTime);
    showProgress();
}

// The play ends short of the media's end (Stop, a failure), and exit-after-play with
// it: the same media opens again, ready to play from its start; Play meanwhile plays
// it once open. The window says so at once: that is what a press of Play finds.
void Player::reopenReady() {
    stopPlayback();
    state_.exitAfterPlayArmed = false;
    enterReadyState();
    disableStop();
    startOpen(currentName_, AfterOpen::kReady);
    view_.setStatus(Part::kState, text::kReady);
    view_.setBarPosition(0);
}

// The follow planned goes to the worker once it plays.
void Player::giveFollow() {
    if (worker() && !opening_ && commands_.playing()) follows_.give(*worker());
}

// ---- transport commands ----

void Player::playCommand() {
    if (!heldByBox(&Player::playCommand)) play();
}

void Player::play() {
    if (opening_) {
        if (afterOpen_ != AfterOpen::kPlay) playWhenOpen_ = true;
        return;
    }
    if (!state_.canPlay || !worker()) return;
    enterPlayingState();
    state_.paused = false;
    state_.playing = true;
    if (std::optional<int32_t> at = std::exchange(resumeAt_, std::nullopt)) requestSeek(*at);
    commands_.play();
    giveFollow();
    view_.setStatus(Part::kState, text::kPlaying);
    showProgress();
    scheduleStateSave();
    planFollow();
}

// A new name plays once open, paused when Pause came meanwhile.
void Player::playNewMedia() {
    if (playResumed()) return;
    play();
    if (pauseWhenOpen_) pause();
}

void Player::pauseCommand() {
    if (!heldByBox(&Player::pauseCommand)) pause();
}

void Player::pause() {
    if (opening_ && afterOpen_ == AfterOpen::kPlay) pauseWhenOpen_ = true;
    if (!state_.canPause) return;
    commands_.pause();
    state_.pause();
    enterReadyState();
    view_.setStatus(Part::kState, text::kPaused);
    showProgress();
}

void Player::stopCommand() {
    if (heldByBox(&Player::stopCommand)) return;
    if (read_) {
        endList();
        return;
    }
    if (opening_ && afterOpen_ == AfterOpen::kPlay) {
        cancelOpen();
        return;
    }
    if (state_.canStop) reopenReady();
}

void Player::playPauseCommand() {
    if (heldByBox(&Player::playPauseCommand)) return;
    if (state_.canPause)
        pauseCommand();
    else
        playCommand();
}

void Player::previousTrackCommand() {
    if (heldByBox(&Player::previousTrackCommand)) return;
    if (list_.active()) {
        previousInList();
        return;
    }
    if (opening_ || !state_.fileOpen) return;
    requestSeek(0);
    view_.setBarPosition(0);
}

void Player::stepForward() {
    if (heldByBox(&Player::stepForward) || opening_) return;
    int32_t position = view_.barPosition();
    if (auto target = state_.stepForward(position)) {
        requestSeek(*target);
        view_.setBarPosition(*target);
    }
}

void Player::stepBack() {
    if (heldByBox(&Player::stepBack) || opening_) return;
    int32_t position = view_.barPosition();
    if (auto target = state_.stepBack(position)) {
        requestSeek(*target);
        view_.setBarPosition(*target);
    }
}

void Player::positionBarRequest(BarRequest request) {
    if (heldByBox(request) || opening_) return;
    int32_t position = view_.barPosition();
    switch (request) {
    case BarRequest::kLineOrPage:
        if (auto target = state_.lineOrPage(position)) requestSeek(*target);
        break;
    case BarRequest::kThumbPosition:
        state_.thumbReleased();
        if (state_.fileOpen) requestSeek(position);
        break;
    case BarRequest::kThumbTrack:
        state_.thumbTrack();
        showTime(static_cast<uint32_t>(position));
        break;
    case BarRequest::kEndTrack:
        state_.thumbReleased();  // the end of any drag, one whose release went unreported too
        break;
    case BarRequest::kOther:
        break;
    }
}

// Reports of where play was leave the bar alone until this seek is done.
void Player::requestSeek(int32_t target) {
    resumeAt_.reset();
    state_.seekPending = true;
    commands_.seek(target);
    if (state_.showsSeeking()) view_.setStatus(Part::kState, text::kSeeking);
}

void Player::toggleRepeat() {
    if (heldByBox(&Player::toggleRepeat)) return;
    bool repeat = state_.toggleRepeat();
    view_.checkCommand(Command::kRepeat, repeat);
    view_.setStatus(Part::kRepeat, repeat ? text::kRepeatMark : "");
    planFollow();
}

void Player::showProperties() {
    if (heldByBox(&Player::showProperties)) return;
    if (!state_.fileOpen || !worker() || opening_) return;
    std::string properties = worker()->properties(state_.length);
    if (!properties.empty())
        boxes_.add(properties, text::kPropertiesCaption, PlayerView::BoxIcon::kInformation);
}

void Player::deviceRemoved() {
    if (closed_ || !state_.fileOpen) return;
    endList();
    view_.setStatus(Part::kState, text::kDeviceRemoved);
}

void Player::exitProgram() {
    saveState();
    stopPlayback();
    closed_ = true;
    boxes_.close();
    view_.close();
}

// ---- messages of the workers ----

void Player::positionReport(uintptr_t position, intptr_t run) {
    if (!isCurrentRun(run) || opening_) return;
    if (state_.growLength(position)) view_.setBarRange(state_.length, state_.page);
    if (!state_.positionMovesBar(position)) return;
    view_.setBarPosition(static_cast<int>(position));
    showTime(static_cast<uint32_t>(position));
    showProgress();
}

// Only the done of the latest seek ends the wait: an earlier one done while a later
// waits does not.
void Player::seekDone(uintptr_t number, intptr_t run) {
    if (!isCurrentRun(run) || !commands_.seekDone(uint32_t(number))) return;
    if (state_.seekDone()) view_.setStatus(Part::kState, text::kPlaying);
}

// Only the run that plays now can have finished; a message that arrives after a stop
// or a new open is stale.
void Player::playFinished(uintptr_t reason, intptr_t run) {
    showJoinedRun(run);
    if (!isCurrentRun(run) || opening_ || !commands_.playing()) return;
    switch (reason) {
    case kFinishedAtEnd:
        // A seek asked for as the stream ended came too late for it: play goes on
        // from there (once: a seek that cannot be done ends the play).
        if (commands_.seekOutstanding() && !commands_.playsFromSeek() && !state_.thumbHeld) {
            startOpen(currentName_, AfterOpen::kPlayFromSeek);
            // Not "Stopped": the play goes on from the seek once the file is open again.
            view_.setStatus(Part::kState, text::kSeeking);
        } else {
            fileEnded();
        }
        break;
    case kFinishedDeviceFailed:
        boxes_.add(output_messages::kWaveDeviceFailed, output_messages::kWaveOpenFailedCaption);
        reopenReady();
        break;
    case kFinishedDeviceOpenFailed:
        boxes_.add(output_messages::kWaveOpenFailed, output_messages::kWaveOpenFailedCaption);
        reopenReady();
        break;
    default: {
        PlaybackWorker::Error error = worker()->error();
        if (!error.text.empty())
            boxes_.add(error.text, error.caption, PlayerView::BoxIcon::kWarning);
        reopenReady();
        break;
    }
    }
}

// Media control's worker asks its device whether the play has ended, and says so.
void Player::mediaNotify(uintptr_t code, intptr_t device) {
    if (!opening_ && commands_.playing()) worker()->mediaNotified(code, device);
}

void Player::powerResumed() {
    if (worker()) worker()->powerResumed();
}

// A file played to its end: the next entry of a list, or the file again, ready to
// repeat, or the exit, or a stop.
void Player::fileEnded() {
    if (list_.active()) {
        entryFinished();
        return;
    }
    stopPlayback();
    enterReadyState();
    disableStop();
    // Exiting needs no reopened file: one that has gone meanwhile must not keep the
    // window open.
    if (state_.endOfPlay(settings_.ExitAfterPlay != 0) == PlayerState::EndAction::kExit) {
        exitProgram();
        return;
    }
    startOpen(currentName_, AfterOpen::kEnded);
}

void Player::playOnOrStop() {
    switch (state_.endOfPlay(settings_.ExitAfterPlay != 0)) {
    case PlayerState::EndAction::kRepeat:
        play();
        break;
    case PlayerState::EndAction::kExit:
        exitProgram();
        break;
    case PlayerState::EndAction::kStop:
        view_.setStatus(Part::kState, text::kStopped);
        break;
    }
}

// The track's own title from its tags; in a list, the list's label for it first.
void Player::showTitle() {
    TrackTags tags = worker() ? worker()->tags() : TrackTags();
    const PlaylistEntry* entry = list_.current();
    if (!entry) {
        view_.setTitle(TrackTitle(tags, fileNameWithoutFolder(currentName_)));
        return;
    }
    view_.setTitle(ListTrackTitle(list_.currentIndex() + 1, entry->displayName, tags,
                                  fileNameWithoutFolder(entry->path)));
}

void Player::showTime(uint32_t position) {
    uint64_t milliseconds = worker() ? worker()->milliseconds(position) : 0;
    view_.setStatus(Part::kTime, FormatTime(milliseconds).c_str());
}
