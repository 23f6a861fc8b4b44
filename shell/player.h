// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "decoder/frame_header.h"
#include "decoder/mpeg_stream.h"
#include "platform/thread.h"
#include "player/decoder_control.h"
#include "player/mci_player.h"
#include "player/mci_player_factory.h"
#include "player/player_state.h"
#include "player/recent_list.h"
#include "player/settings.h"
#include "playlist/list_play_order.h"
#include "playlist/play_queue.h"
#include "playlist/playlist.h"

class MainWindow;

// The player on the main thread: opens the current file, runs and controls the one
// worker (the decode thread, or the media-control thread for other media), mirrors the
// transport state on the window, keeps the recent lists.
//
// Pause holds the control block's mutex instead of suspending the thread: the thread
// then waits at its next look at the block (between frames, or between waits of the
// play-out at the end), where it holds no lock of any kind. Every wait for the mutex
// is bounded. The device is reached through its slot, whose lock keeps it from going
// away meanwhile.
class Player {
public:
    // Entries of each recent list, and so menu items of its popup.
    static constexpr int kRecentEntries = 4;

    // Loads the recent lists into the window's menu; the window is made afterwards.
    Player(MainWindow& window, Settings& settings, SettingsStore& settingsStore);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The window's state before the first file: the first paint shows it.
    void showNoFile() { enterNoFileState(); }
    // The first instance's command line: opens and plays it, and arms exit-after-play.
    void openFromCommandLine(const char* commandLine);
    // A name from the command line, a drop or the recent files: stops what plays, opens
    // the name and plays it. While an open is under way (its message boxes let other
    // requests in) the name waits for it to end.
    void openAndPlay(const std::string& name);
    // A hand-over: queued now, opened by openQueued (the sender need not wait for it).
    void queueOpen(const std::string& name);
    void openQueued();
    void openRecent(int commandId);

    void playCommand();
    void pauseCommand();
    void stopCommand();
    void stepBack();
    void stepForward();
    void positionBarRequest(int request);
    void toggleRepeat();
    void showProperties();
    // The neighbour entries of the list that plays (wrapping); nothing without a list.
    void nextInList();
    void previousInList();
    void runSetup();
    void exitProgram();

    // The workers' messages; run is their lParam.
    void positionReport(uintptr_t position, intptr_t run);
    void seekDone(uintptr_t number, intptr_t run);
    void playFinished(uintptr_t reason, intptr_t run);
    // The media control interface's notification (or the thread's at a CD track's end).
    void mciNotify(uintptr_t code, intptr_t device);
    // The media-control worker has opened its media (opened) or failed to.
    void mciOpened(uintptr_t opened, intptr_t run);

private:
    void openNow(const std::string& name);
    void enterNoFileState();
    void enterReadyState();
    void enterPlayingState();
    void disableStop();
    bool openCurrent();
    bool openMpegFile();
    bool openMciMedia();
    void stopPlayback();
    void stopDecodeThread();
    void endDecodeThreadByForce();
    void startDecodeThread();
    void startMciThread();
    void startWorker();
    bool workerRuns() const { return decodeThread_ || mci_; }
    PlayerControl& currentControl();
    void fileEnded();
    // After the end of a file that opened again: repeat, exit or stay stopped.
    void playOnOrStop();
    bool lockControl();
    void unlockControl();
    void deviceFailed();
    void requestSeek(int32_t target);
    void showTime(uint32_t position);
    void refuseName(const std::string& name);
    void rememberFile(const std::string& name, bool opened);

    // Lists (player_lists.cpp).
    void openListFile(const std::string& name);
    void useListFolder(const std::string& listName);
    void leaveList();
    void endList();
    void enableListCommands(bool enabled);
    // Opens the first entry from position on (by step) that opens, skipping failed
    // ones; playEntryFrom also plays it. False when none opens.
    bool openEntryFrom(int position, int step, bool wrap);
    bool playEntryFrom(int position, int step, bool wrap);
    void entryFinished();
    void moveInList(int position, int step);

    MainWindow& window_;
    Settings& settings_;
    SettingsStore& settingsStore_;
    PlayerState state_;
    std::string currentName_;
    std::string queuedName_;
    bool hasQueuedName_ = false;
    bool opening_ = false;

    DecoderControl control_;
    std::unique_ptr<MpegStream> stream_;
    std::unique_ptr<FrameHeader> header_;
    // Copies taken after the first header, for the properties box.
    FrameHeader headerCopy_;
    MpegStream streamCopy_;
    std::unique_ptr<platform::Thread> decodeThread_;
    // The open wave device; the decode thread's sink fills and clears it.
    WaveOutputSlot waveSlot_;
    bool pauseHoldsMutex_ = false;
    // Media control: made with the window's message target, at the first such media.
    std::unique_ptr<MciPlayerFactory> mciFactory_;
    std::unique_ptr<MciPlayer> mci_;
    // The media-control play's run and seek numbers (its messages carry them).
    PlayerControl mciRun_;
    void mciFailed();

    RecentList recentFiles_{kRecentEntries, RecentList::kFiles};
    RecentList recentLists_{kRecentEntries, RecentList::kLists};

    // The list file opened last, and the queue of entries that plays from it.
    Playlist openList_;
    PlayQueue playQueue_;
    ListPlayOrder listOrder_;
};
