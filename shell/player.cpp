// SPDX-License-Identifier: MIT
#include "shell/player.h"

#include <windows.h>

#include <commctrl.h>

#include "decoder/decoder_messages.h"
#include "output/output_messages.h"
#include "platform/input_file.h"
#include "platform/message_box.h"
#include "player/decode_thread.h"
#include "player/format_time.h"
#include "player/mci_media.h"
#include "player/open_request.h"
#include "player/player_messages.h"
#include "player/stream_properties.h"
#include "player/wave_sink_factory.h"
#include "playlist/list_file_name.h"
#include "resources/resource.h"
#include "shell/main_window.h"
#include "shell/recent_menu.h"
#include "shell/registry_recent_store.h"
#include "shell/setup_dialog.h"
#include "shell/shell_messages.h"

namespace {

namespace text = shell_messages;

constexpr uint32_t kStopWaitMs = 5000;
// The decode thread holds the control block's mutex only to look at its fields: a
// command that cannot have it within this time gives up.
constexpr uint32_t kLockWaitMs = 1000;
constexpr int kHighestPriority = 2;
// A refused name is shown only this far.
constexpr size_t kShownNameBytes = 200;
// The sample-frequency index no stream may use.
constexpr int kReservedFrequency = 3;

std::string shownName(const std::string& name) {
    return name.size() <= kShownNameBytes ? name : name.substr(0, kShownNameBytes) + "...";
}

std::string fileNameWithoutFolder(const std::string& name) {
    size_t slash = name.rfind('\\');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

Player::Player(MainWindow& window, Settings& settings, SettingsStore& settingsStore)
    : window_(window),
      settings_(settings),
      settingsStore_(settingsStore) {
    control_.waveOutSlot = &waveSlot_;
    control_.waveSinkFactory = makeWaveOutSink;
    for (RecentList* list : {&recentFiles_, &recentLists_}) {
        RegistryRecentStore store(list->kind());
        list->load(store);
    }
    RebuildRecentMenu(recentFiles_, window_.recentFilesPopup());
    RebuildRecentMenu(recentLists_, window_.recentListsPopup());
}

Player::~Player() {
    if (decodeThread_) stopDecodeThread();
    mci_.reset();
}

void Player::openFromCommandLine(const char* commandLine) {
    if (!open_request::namesAFile(commandLine)) return;
    state_.exitAfterPlayArmed = true;
    window_.sendOpenRequest(open_request::unquoted(commandLine));
}

void Player::openAndPlay(const std::string& name) {
    queueOpen(name);
    openQueued();
}

void Player::queueOpen(const std::string& name) {
    queuedName_ = name;
    hasQueuedName_ = true;
}

void Player::openQueued() {
    if (opening_) return;  // the open under way takes it up when it ends
    opening_ = true;
    while (hasQueuedName_) {
        hasQueuedName_ = false;
        openNow(std::string(queuedName_));
    }
    opening_ = false;
}

void Player::openNow(const std::string& name) {
    if (!open_request::fits(name)) {
        refuseName(name);
        return;
    }
    currentName_ = name;
    if (isListFileName(name.c_str())) {
        openListFile(name);
        return;
    }
    leaveList();
    stopPlayback();
    if (!openCurrent()) return;
    rememberFile(currentName_, true);
    window_.setTitle(fileNameWithoutFolder(currentName_).c_str());
    enterReadyState();
    disableStop();
    playCommand();
}

void Player::openRecent(int commandId) {
    RecentList& list = commandId >= IDM_RECENT_LISTS ? recentLists_ : recentFiles_;
    int index = commandId - list.baseId();
    if (index < 0 || index >= list.count()) return;
    openAndPlay(list.entry(index));
}

// ---- control states ----

void Player::enterNoFileState() {
    stopPlayback();
    state_.enterNoFile();
    currentName_.clear();
    window_.setTitle("");
    for (int id : {IDC_PLAY, IDC_PAUSE, IDC_STOP, IDM_REPEAT, IDC_BACK, IDC_FORWARD,
                   IDM_PROPERTIES})
        window_.enableCommand(id, false);
    window_.disableBar();
    window_.setStatus(MainWindow::kStatePart, text::kNoFile);
}

void Player::enterReadyState() {
    state_.enterReady();
    window_.enableCommand(IDC_PLAY, true);
    window_.enableCommand(IDC_PAUSE, false);
}

void Player::enterPlayingState() {
    state_.enterPlaying();
    window_.enableCommand(IDC_PLAY, false);
    window_.enableCommand(IDC_PAUSE, true);
    window_.enableCommand(IDC_STOP, true);
}

void Player::disableStop() {
    state_.disableStop();
    window_.enableCommand(IDC_STOP, false);
}

// ---- opening ----

bool Player::openCurrent() {
    bool opened = IsMciMedia(currentName_.c_str()) ? openMciMedia() : openMpegFile();
    if (!opened) {
        std::string failed = currentName_;
        enterNoFileState();
        rememberFile(failed, false);
        return false;
    }
    for (int id : {IDM_REPEAT, IDC_BACK, IDC_FORWARD}) window_.enableCommand(id, true);
    window_.prepareBar(state_.length, state_.page);
    window_.setStatus(MainWindow::kStatePart, text::kReady);
    window_.setStatus(MainWindow::kTimePart, text::kZeroTime);
    return true;
}

bool Player::openMpegFile() {
    state_.isMpeg = true;
    control_.window = window_.messageTarget();
    {
        platform::MutexLock lock(control_.mutex);
        control_.stopRequest = control_.finished = control_.seekRequest = false;
        control_.seekTarget = 0;
    }
    // Opened here, so that a name that opens nothing gives one box, ours.
    auto file = platform::openInputFile(currentName_.c_str());
    if (!file) {
        std::string message = text::kCannotOpen + shownName(currentName_);
        platform::showMessageBox(window_.handle(), message.c_str(), text::kCannotOpenCaption,
                                 platform::kBoxIconError);
        return false;
    }
    stream_ = std::make_unique<MpegStream>(std::move(file));
    header_ = std::make_unique<FrameHeader>();
    control_.stream = stream_.get();
    control_.header = header_.get();
    control_.channelSelect = 0;
    control_.rawOutput = false;
    control_.useScale = settings_.UseScale != 0;
    control_.scaleFactor = settings_.ScaleFactor;

    FrameChecksum* checksum = nullptr;
    if (!header_->readHeader(*stream_, checksum)) {
        // A first header with the reserved frequency has had its box from the decoder.
        if (header_->sampleFrequency() != kReservedFrequency)
            platform::showMessageBox(window_.handle(), decoder_messages::kNoHeader,
                                     decoder_messages::kNoHeaderCaption, platform::kBoxIconError);
        return false;
    }
    headerCopy_ = *header_;
    streamCopy_ = *stream_;
    state_.opened(header_->positionRange(*stream_));
    window_.enableCommand(IDM_PROPERTIES, true);
    return true;
}

bool Player::openMciMedia() {
    state_.isMpeg = false;
    window_.enableCommand(IDM_PROPERTIES, false);
    if (!mciFactory_) {
        // The window outlives the player.
        std::shared_ptr<platform::MessageTarget> target(window_.messageTarget(),
                                                        [](platform::MessageTarget*) {});
        mciFactory_ =
            std::make_unique<MciPlayerFactory>(makeSystemMciSender, target, window_.handle());
    }
    // The length comes with WM_PLAYER_OPENED.
    mciRun_.beginRun();
    mci_ = mciFactory_->make(mciRun_.runId);
    mci_->open(currentName_);
    state_.opened(0);
    return true;
}

void Player::mciOpened(uintptr_t opened, intptr_t run) {
    if (state_.isMpeg || !mci_ || !mciRun_.isCurrentRun(run)) return;
    if (!opened) {
        PlaybackWorker::Error error = mci_->error();
        std::string failed = currentName_;
        enterNoFileState();
        rememberFile(failed, false);
        platform::showMessageBox(window_.handle(), error.text.c_str(), error.caption.c_str(),
                                 platform::kBoxIconWarning);
        return;
    }
    state_.opened(mci_->length());
    window_.setBarRange(state_.length, state_.page);
}

// A failure of the play: its box, and the file again, ready to play.
void Player::mciFailed() {
    PlaybackWorker::Error error = mci_->error();
    stopPlayback();
    state_.canStop = state_.exitAfterPlayArmed = false;
    if (openCurrent()) {
        enterReadyState();
        disableStop();
    }
    platform::showMessageBox(window_.handle(), error.text.c_str(), error.caption.c_str(),
                             platform::kBoxIconWarning);
}

void Player::refuseName(const std::string& name) {
    std::string message = text::kNameTooLong + shownName(name);
    platform::showMessageBox(window_.handle(), message.c_str(),
                             decoder_messages::kOpenFailedCaption, platform::kBoxIconError);
    enterNoFileState();
}

// An opened name goes to the front of the recent files, a failed one leaves them.
void Player::rememberFile(const std::string& name, bool opened) {
    if (opened)
        recentFiles_.add(name.c_str());
    else
        recentFiles_.remove(name.c_str());
    RebuildRecentMenu(recentFiles_, window_.recentFilesPopup());
}

// ---- the decode thread ----

void Player::startDecodeThread() {
    control_.beginRun();
    decodeThread_ = std::make_unique<platform::Thread>();
    decodeThread_->start(DecodeThreadProc, &control_);
    decodeThread_->setPriority(settings_.threadPriority());
    state_.playing = true;
}

void Player::startMciThread() {
    if (mci_) mci_->play();
    state_.playing = true;
}

void Player::startWorker() {
    if (state_.isMpeg)
        startDecodeThread();
    else
        startMciThread();
}

PlayerControl& Player::currentControl() {
    if (state_.isMpeg) return control_;
    return mciRun_;
}

void Player::stopPlayback() {
    state_.seekPending = false;
    state_.playing = false;
    if (decodeThread_) stopDecodeThread();
    if (pauseHoldsMutex_ && !state_.isMpeg) mciRun_.mutex.unlock();
    mci_.reset();  // never waits: a worker still busy is let go
    mciRun_.endRun();
    pauseHoldsMutex_ = false;
    state_.paused = false;
    control_.stream = nullptr;
    control_.header = nullptr;
    stream_.reset();
    header_.reset();
    window_.setStatus(MainWindow::kStatePart, text::kStopped);
    window_.setStatus(MainWindow::kTimePart, text::kZeroTime);
}

void Player::stopDecodeThread() {
    decodeThread_->setPriority(kHighestPriority);
    bool asked = lockControl();
    if (asked) {
        if (!control_.finished) control_.stopRequest = true;
        control_.mutex.unlock();
    }
    pauseHoldsMutex_ = false;
    // The queued buffers come back at once, so a thread waiting for one sees the stop
    // now; a paused device is started again for its reset to take.
    waveSlot_.reset();
    waveSlot_.restart();
    if (!asked || !decodeThread_->waitFor(kStopWaitMs)) endDecodeThreadByForce();
    decodeThread_.reset();
    control_.endRun();
}

// The thread did not end when asked. What it used is freed only once it is surely
// gone; its device, which its sink will never close now, is reset and closed here.
void Player::endDecodeThreadByForce() {
    decodeThread_->terminate();
    if (!decodeThread_->waitFor(kStopWaitMs)) {
        static_cast<void>(stream_.release());
        static_cast<void>(header_.release());
    }
    waveSlot_.resetAndClose();
}

// Pause holds the mutex already; otherwise it is taken, waiting a bounded time.
bool Player::lockControl() {
    return pauseHoldsMutex_ || currentControl().mutex.tryLockFor(kLockWaitMs);
}

void Player::unlockControl() {
    if (!pauseHoldsMutex_) currentControl().mutex.unlock();
}

// ---- transport commands ----

void Player::playCommand() {
    if (!state_.canPlay) return;
    enterPlayingState();
    if (state_.paused && workerRuns()) {
        state_.paused = false;
        state_.playing = true;
        if (state_.isMpeg)
            waveSlot_.restart();
        else if (mci_)
            mci_->resume();
        pauseHoldsMutex_ = false;
        currentControl().mutex.unlock();
    } else {
        startWorker();
    }
    window_.setStatus(MainWindow::kStatePart, text::kPlaying);
}

void Player::pauseCommand() {
    if (!state_.canPause) return;
    if (workerRuns()) {
        if (!lockControl()) return;
        pauseHoldsMutex_ = true;
        if (state_.isMpeg) {
            waveSlot_.pause();
        } else if (!mci_->pause()) {
            state_.pause();  // Play stays disabled; Stop still ends the play
            return;
        }
    }
    state_.pause();
    enterReadyState();
    window_.setStatus(MainWindow::kStatePart, text::kPaused);
}

void Player::stopCommand() {
    if (!state_.canStop) return;
    stopPlayback();
    state_.canStop = state_.exitAfterPlayArmed = state_.paused = false;
    if (openCurrent()) {
        enterReadyState();
        disableStop();
    }
}

void Player::stepForward() {
    int32_t position = window_.barPosition();
    if (auto target = state_.stepForward(position)) {
        requestSeek(*target);
        window_.setBarPosition(*target);
    }
}

void Player::stepBack() {
    int32_t position = window_.barPosition();
    if (auto target = state_.stepBack(position)) {
        requestSeek(*target);
        window_.setBarPosition(*target);
    }
}

void Player::positionBarRequest(int request) {
    int32_t position = window_.barPosition();
    switch (request) {
    case TB_LINEUP:
    case TB_LINEDOWN:
    case TB_PAGEUP:
    case TB_PAGEDOWN:
        if (auto target = state_.lineOrPage(position)) requestSeek(*target);
        break;
    case TB_THUMBPOSITION:
        state_.thumbReleased();
        if (state_.fileOpen) requestSeek(position);
        break;
    case TB_THUMBTRACK:
        state_.thumbTrack();
        showTime(static_cast<uint32_t>(position));
        break;
    case TB_ENDTRACK:
        state_.thumbReleased();  // the end of any drag, one whose release went unreported too
        break;
    default:  // TB_TOP, TB_BOTTOM
        break;
    }
}

void Player::requestSeek(int32_t target) {
    if (!lockControl()) return;
    // Reports of where play was leave the bar alone until this seek is done.
    state_.seekPending = true;
    PlayerControl& control = currentControl();
    control.seekTarget = target;
    ++control.seekNumber;
    if (!control.seekRequest) {
        control.seekRequest = true;
        if (state_.showsSeeking()) window_.setStatus(MainWindow::kStatePart, text::kSeeking);
    }
    unlockControl();
    if (!state_.isMpeg && mci_) mci_->seek(target, control.seekNumber);
}

void Player::toggleRepeat() {
    bool repeat = state_.toggleRepeat();
    window_.checkCommand(IDM_REPEAT, repeat);
    window_.setStatus(MainWindow::kRepeatPart, repeat ? text::kRepeatMark : "");
}

void Player::showProperties() {
    if (!state_.fileOpen || !state_.isMpeg) return;
    std::string properties = StreamPropertiesText(headerCopy_, streamCopy_, state_.length);
    platform::showMessageBox(window_.handle(), properties.c_str(), text::kPropertiesCaption,
                             platform::kBoxIconInformation);
}

void Player::runSetup() { RunSetupDialog(window_.handle(), settings_, settingsStore_); }

void Player::exitProgram() {
    stopPlayback();
    for (RecentList* list : {&recentFiles_, &recentLists_}) {
        RegistryRecentStore store(list->kind());
        list->save(store);
    }
    DestroyWindow(window_.handle());
}

// ---- messages of the workers ----

void Player::positionReport(uintptr_t position, intptr_t run) {
    if (!currentControl().isCurrentRun(run)) return;
    if (state_.growLength(position)) window_.setBarRange(state_.length, state_.page);
    if (!state_.positionMovesBar(position)) return;
    window_.setBarPosition(static_cast<int>(position));
    showTime(static_cast<uint32_t>(position));
}

void Player::seekDone(uintptr_t number, intptr_t run) {
    // The shell alone changes seekNumber: it may read it without the lock.
    PlayerControl& control = currentControl();
    if (control.isCurrentRun(run) && number == control.seekNumber && state_.seekDone())
        window_.setStatus(MainWindow::kStatePart, text::kPlaying);
}

void Player::playFinished(uintptr_t reason, intptr_t run) {
    // Only the run that plays now can have finished; a message that arrives after a
    // stop or a new open is stale.
    if (!state_.isMpeg) {
        if (!mci_ || !mciRun_.isCurrentRun(run)) return;
        if (reason == kFinishedError)
            mciFailed();
        else
            fileEnded();
        return;
    }
    if (!decodeThread_ || !control_.isCurrentRun(run)) return;
    if (reason == kFinishedDeviceFailed)
        deviceFailed();
    else
        fileEnded();
}

// Only the end of the play under way counts: the interface notifies every play command
// it was given, replaced and stopped ones too.
void Player::mciNotify(uintptr_t code, intptr_t device) {
    if (!state_.isMpeg && mci_ && mci_->endsPlay(code, device)) fileEnded();
}

// A file played to its end: the next entry of a list, or the file again, ready to
// repeat, or the exit, or a stop.
void Player::fileEnded() {
    if (listOrder_.active() && !state_.repeat) {
        entryFinished();
        return;
    }
    stopPlayback();
    enterReadyState();
    disableStop();
    // Exiting needs no reopened file: one that has gone meanwhile must not keep the
    // window open.
    if (state_.endOfPlay(settings_.ExitAfterPlay != 0) != PlayerState::EndAction::kExit &&
        !openCurrent())
        return;
    playOnOrStop();
}

void Player::playOnOrStop() {
    switch (state_.endOfPlay(settings_.ExitAfterPlay != 0)) {
    case PlayerState::EndAction::kRepeat:
        enterPlayingState();
        startWorker();
        window_.setStatus(MainWindow::kStatePart, text::kPlaying);
        break;
    case PlayerState::EndAction::kExit:
        exitProgram();
        break;
    case PlayerState::EndAction::kStop:
        window_.setStatus(MainWindow::kStatePart, text::kStopped);
        break;
    }
}

// The device failed in mid-play: the file is opened again, ready to play.
void Player::deviceFailed() {
    stopPlayback();
    state_.canStop = state_.exitAfterPlayArmed = false;
    if (openCurrent()) {
        enterReadyState();
        disableStop();
    }
    platform::showMessageBox(window_.handle(), output_messages::kWaveDeviceFailed,
                             output_messages::kWaveOpenFailedCaption, platform::kBoxIconError);
}

// Media control reports milliseconds, the decode thread frames.
void Player::showTime(uint32_t position) {
    uint64_t milliseconds = state_.isMpeg
                                ? static_cast<uint64_t>(position * double(headerCopy_.msPerFrame()))
                                : position;
    window_.setStatus(MainWindow::kTimePart, FormatTime(milliseconds).c_str());
}
