// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/playback_worker.h"
#include "shell/box_queue.h"
#include "shell/follow_plan.h"
#include "shell/list_play.h"
#include "shell/list_read.h"
#include "shell/player_state.h"
#include "shell/player_view.h"
#include "shell/recent_list.h"
#include "shell/resume_state.h"
#include "shell/settings.h"
#include "shell/worker_commands.h"

// The player: what the window's commands and the workers' messages do. It keeps the
// transport state, the one worker of the media that is open and its commands, the open
// queue, the list read under way, the boxes still to show, the list that plays, the
// seamless-join plan and the recent lists, and shows them through its view. Nothing
// here waits: reading a list, opening, playing and stopping run on workers, which
// report back by message, and a box is shown only from the message loop, once the
// change that raised it has finished. What the window asks for while a box is up
// waits for the box to close.
class Player {
public:
    // Entries of each recent list, and so menu items of its popup.
    static constexpr int kRecentEntries = 4;
    // The volume's steps, in percent, and how long the status shows a new level.
    static constexpr int kVolumeStep = 5;
    static constexpr uint32_t kNoteMs = 1500;
    // How far a wheel turns for one step (WHEEL_DELTA).
    static constexpr int kWheelNotch = 120;
    // While it plays, what plays and where is stored this often.
    static constexpr uint32_t kStateSaveMs = 60000;

    Player(PlayerView& view, PlaybackWorkerFactory& workers, const Settings& settings,
           RecentStore& recentFilesStore, RecentStore& recentListsStore);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The window's state before the first file.
    void showNoFile();
    // Where the volume and the resume point are kept (player_listening.cpp): read now,
    // stored when the player ends in any way and while it plays.
    void keepStateIn(SettingsStore& store);
    // The names on the first instance's command line: starts opening them to play, and
    // arms exit-after-play. None: with Resume on, what played last opens where it was,
    // paused (a name that has gone opens nothing, without a word).
    void openFromCommandLine(const std::vector<std::string>& names);
    // Names from the command line, a hand-over, a drop, the recent menus: they wait in
    // the open queue, where later names replace them, and open from the message loop.
    // One name plays as itself, several as a list without a list file.
    void openAndPlay(const std::string& name);
    void openAndPlay(std::vector<std::string> names);
    // Names handed over by another copy; they play as openAndPlay's do. Explorer starts
    // one copy per file of a selection opened with Tarvoly: the names of copies started
    // together with others join those that came before them (the command line's too),
    // while each comes within kGatherMs of the one before, and play as one list in
    // their order, which opens again as each comes.
    static constexpr uint32_t kGatherMs = 1000;
    void handOver(std::vector<std::string> names, bool startedWithOthers);
    // The session ends: what is to be kept is stored once more.
    void sessionEnding();
    // Recent entry index of the files (lists false) or lists menu.
    void openRecent(bool lists, int index);

    void playCommand();
    void pauseCommand();
    void stopCommand();
    void stepBack();
    void stepForward();
    // The media keys: Play/Pause plays unless it plays now, then it pauses; Previous
    // goes to the list's entry before, or without a list to the start of the file.
    void playPauseCommand();
    void previousTrackCommand();
    // The position bar: a line or page step, the thumb dragged or let go.
    enum class BarRequest { kLineOrPage, kThumbTrack, kThumbPosition, kEndTrack, kOther };
    void positionBarRequest(BarRequest request);
    void toggleRepeat();
    void showProperties();
    // The neighbour entries of the list that plays (wrapping); nothing without a list.
    void nextInList();
    void previousInList();
    void exitProgram();
    // The player's own volume: a step up or down, or a turn of the wheel (in
    // WHEEL_DELTA units, a notch a step). The status shows the new level for a moment.
    void volumeUp();
    void volumeDown();
    void wheelTurned(int delta);

    // The workers' messages; run is their lParam.
    void opened(uintptr_t succeeded, intptr_t run);
    void positionReport(uintptr_t position, intptr_t run);
    void seekDone(uintptr_t number, intptr_t run);
    void playFinished(uintptr_t reason, intptr_t run);
    // Seamless play: the media that follows has joined the one before; its first
    // samples are heard in delayMs.
    void joined(intptr_t run);
    void heard(uintptr_t delayMs, intptr_t run);
    // A list read has ended; read is its id.
    void listRead(intptr_t read);
    // The media control interface's notification.
    void mediaNotify(uintptr_t code, intptr_t device);
    // The system has resumed from sleep.
    void powerResumed();
    // The user is ejecting the device of the file that plays: it is let go.
    void deviceRemoved();
    // What the player asked its view to run later.
    void runLater(PlayerView::Later what);

    const RecentList& recentFiles() const { return recentFiles_; }
    const RecentList& recentLists() const { return recentLists_; }
    const PlayerState& state() const { return state_; }

private:
    // What an open leads to once the media is open.
    enum class AfterOpen {
        kPlay,         // a new name: it becomes recent and plays
        kReady,        // after Stop or a failed play: ready on the same media
        kEnded,        // after the end of the media: repeat or stop
        kPlayFromSeek  // a seek came too late for the play that ended: play from it
    };
    using NoEntry = ListPlay::NoEntry;
    using Follow = FollowPlan::Follow;

    void openNow(const std::vector<std::string>& names);
    // A command from the window while a box is up waits for the box: true when it is
    // held, to be carried out once the last box is closed.
    bool heldByBox(void (Player::*command)());
    bool heldByBox(BarRequest request);
    void runHeld();
    void play();
    void pause();
    void startOpen(const std::string& name, AfterOpen after);
    // Only Stop (which cancels) is live while a new name or list opens.
    void showOpening();
    void openSucceeded();
    void showNewMedia();
    void openFailed();
    void cancelOpen();
    void enterNoFileState();
    void enterReadyState();
    void enterPlayingState();
    void disableStop();
    void enableMediaCommands(bool enabled);
    void stopPlayback();
    void reopenReady();
    void playNewMedia();
    void fileEnded();
    void playOnOrStop();
    void requestSeek(int32_t target);
    void giveFollow();
    void showTitle();
    void showTime(uint32_t position);
    // Listening (player_listening.cpp).
    void changeVolume(int steps);
    void prepareWorker();
    void saveState();
    void scheduleStateSave();
    void resumeLastPlay();
    int firstEntryToPlay();
    bool playResumed();
    void showProgress();
    void refuseName(const std::string& name);
    void rememberFile(const std::string& name, bool opened);
    void recentChanged(RecentList& list);
    uint32_t newRun();
    PlaybackWorker* worker() const { return commands_.worker(); }
    bool isCurrentRun(intptr_t run) const { return worker() && uint32_t(run) == runId_; }

    // Seamless play (player_follow.cpp).
    std::optional<Follow> follower() const;
    void planFollow();
    bool isFollowRun(intptr_t run) const;
    void followOpened(bool succeeded);
    void nextHeard();
    void showJoinedRun(intptr_t run);
    // Lists (player_lists.cpp).
    void openListFile(const std::string& name);
    // The window shows that a list is read, and only Stop is live meanwhile.
    void startRead(std::unique_ptr<ListRead> read);
    uint32_t newRead() { return ++lastReadId_; }
    void queueReadBoxes(const ListRead::Result& result);
    void listFileRead(const std::string& name, std::unique_ptr<ListRead::Result> result);
    // Plays the entries of queue, from its first that opens; ofNames: see ListPlay.
    void playList(std::unique_ptr<PlayQueue> queue, bool ofNames);
    // Several names at once (player_names.cpp).
    void openNameList(const std::vector<std::string>& names);
    void leaveList();
    void endList();
    void enableListCommands(bool enabled);
    // Opens the first entry from position on (by step) that opens, skipping failed
    // ones, then does after; noEntry when none opens.
    void openEntryFrom(int position, int step, bool wrap, AfterOpen after, NoEntry noEntry);
    // Opens the entry picked, or does what follows when none is.
    void openEntry(std::optional<int> index, AfterOpen after);
    void entryOpened();
    void entryFailed();
    void noEntryOpens();
    void entryFinished();
    void moveInList(int position, int step);

    PlayerView& view_;
    PlaybackWorkerFactory& workers_;
    const Settings& settings_;
    RecentStore& recentFilesStore_;
    RecentStore& recentListsStore_;
    PlayerState state_;
    std::string currentName_;

    // The names gathered from the command line and hand-overs that came close together.
    std::vector<std::string> gathered_;
    bool gathering_ = false;
    void gather(const std::vector<std::string>& names);

    // The open queue: the latest names asked for, opened from the message loop.
    std::optional<std::vector<std::string>> queuedNames_;

    // The worker of the open media (or of the open under way), its commands and its run.
    WorkerCommands commands_;
    uint32_t runId_ = 0;
    uint32_t lastRunId_ = 0;
    bool opening_ = false;
    AfterOpen afterOpen_ = AfterOpen::kPlay;
    // A Play pressed while the media opens again: it plays once open.
    bool playWhenOpen_ = false;
    // A Pause pressed while a new name opens: it plays paused once open.
    bool pauseWhenOpen_ = false;
    bool closed_ = false;

    BoxQueue boxes_{view_};
    // The window's commands that came while a box was up, in order: a command, or a
    // request of the bar.
    struct Held {
        void (Player::*command)();
        BarRequest request;
    };
    std::vector<Held> held_;

    // The list read under way (none: null) and the name of its list file (empty for
    // names given at once).
    std::unique_ptr<ListRead> read_;
    uint32_t lastReadId_ = 0;
    std::string readName_;

    // Listening: the store of the volume and the resume point, what it holds (the
    // volume always current, the rest as of the last save), the list file that plays
    // (empty for none, or names without a file), the resume point while its media
    // opens, and where Play goes on from once it has opened.
    SettingsStore* stateStore_ = nullptr;
    ResumeState listening_;
    std::string listName_;
    std::optional<ResumeState> resuming_;
    std::optional<int32_t> resumeAt_;
    bool stateSaveScheduled_ = false;
    int wheelRest_ = 0;

    RecentList recentFiles_{kRecentEntries, RecentList::kFiles};
    RecentList recentLists_{kRecentEntries, RecentList::kLists};

    ListPlay list_;
    FollowPlan follows_{view_};
};
