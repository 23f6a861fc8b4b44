// SPDX-License-Identifier: MIT
#include "shell/player.h"

#include <gtest/gtest.h>

#include <map>

#include "fake_player_view.h"
#include "fake_settings_store.h"
#include "list_test_support.h"
#include "platform/text_encoding.h"
#include "shell/open_request.h"
#include "player/player_messages.h"

namespace {

using Command = PlayerView::Command;

// A recent list's store that starts empty and keeps what is written to it.
class EmptyRecentStore : public RecentStore {
public:
    bool created() const override { return true; }
    long read(int, char*, long) override { return -1; }
    void write(int index, const char* text) override { values[index] = text; }

    std::map<int, std::string> values;
};

struct PlayerHarness {
    PlayerHarness() { player.showNoFile(); }

    // Runs the message loop until nothing more is due, the reports of the list reads
    // started meanwhile included (unless they are held back).
    void loop() {
        for (;;) {
            view.runLoop([this](PlayerView::Later what) { player.runLater(what); });
            if (holdReads || readsTaken == view.readsStarted) return;
            takeRead();
        }
    }
    // The next list read's report, as the window gets it.
    void takeRead() {
        PostedMessage message{};
        ++readsTaken;
        ASSERT_TRUE(view.messages->take(message, kReadWaitMs));
        ASSERT_EQ(message.message, WM_LIST_READ);
        player.listRead(message.lParam);
    }
    // A name asked for, its worker made and asked to open it.
    FakeWorkerLog& openName(const std::string& name) {
        player.openAndPlay(name);
        loop();
        return workers.last();
    }
    // The worker's answer to its open, and what follows from it.
    void answerOpen(FakeWorkerLog& worker, bool opened) {
        player.opened(opened ? 1 : 0, intptr_t(worker.run));
        loop();
    }
    FakeWorkerLog& play(const std::string& name) {
        FakeWorkerLog& worker = openName(name);
        answerOpen(worker, true);
        return worker;
    }
    void finish(FakeWorkerLog& worker, uintptr_t reason) {
        player.playFinished(reason, intptr_t(worker.run));
        loop();
    }
    std::string recentFile(int index) const {
        const RecentList& recent = player.recentFiles();
        return index < recent.count() ? recent.entry(index) : "";
    }

    // A read's thread ends within this on any machine.
    static constexpr uint32_t kReadWaitMs = 60000;

    FakePlayerView view;
    FakeWorkerFactory workers;
    Settings settings;
    EmptyRecentStore filesStore, listsStore;
    Player player{view, workers, settings, filesStore, listsStore};
    bool holdReads = false;
    size_t readsTaken = 0;
};

TEST(Player, AnOpenShowsItselfThenPlaysAndTheNameBecomesRecent) {
    PlayerHarness h;
    FakeWorkerLog& worker = h.openName("C:\\music\\a.mp3");
    EXPECT_EQ(worker.calls, std::vector<std::string>{"open C:\\music\\a.mp3"});
    EXPECT_EQ(h.view.state(), "Opening...");
    EXPECT_TRUE(h.view.enabled(Command::kStop));  // cancels the open
    EXPECT_FALSE(h.view.enabled(Command::kPlay));

    h.answerOpen(worker, true);
    EXPECT_EQ(worker.calls.back(), "play");
    EXPECT_EQ(h.view.state(), "Playing...");
    EXPECT_EQ(h.view.title, "a.mp3");
    EXPECT_EQ(h.recentFile(0), "C:\\music\\a.mp3");
    // Stored at once: a kill of the program loses nothing; and again as the session ends.
    EXPECT_EQ(h.filesStore.values[0], "C:\\music\\a.mp3");
    h.filesStore.values.clear();
    h.player.sessionEnding();
    EXPECT_EQ(h.filesStore.values[0], "C:\\music\\a.mp3");
    EXPECT_EQ(h.listsStore.values.size(), 4u);
    EXPECT_TRUE(h.view.barEnabled);
    EXPECT_EQ(h.view.barLength, 1000u);
}

// The latest name wins; the open it replaces is let go, and its late answer is stale.
TEST(Player, CommandsStayLiveWhileAFileOpens) {
    PlayerHarness h;
    FakeWorkerLog& first = h.openName("a.mp3");
    h.player.openAndPlay("b.mp3");
    h.player.openAndPlay("c.mp3");
    h.loop();
    EXPECT_TRUE(first.destroyed);
    ASSERT_EQ(h.workers.made.size(), 2u);  // b never opened
    FakeWorkerLog& third = h.workers.last();
    EXPECT_EQ(third.name, "c.mp3");
    h.answerOpen(first, true);
    EXPECT_EQ(h.view.state(), "Opening...");

    h.player.stepForward();
    EXPECT_EQ(third.calls.size(), 1u);  // only its open

    h.player.stopCommand();
    EXPECT_TRUE(third.destroyed);
    EXPECT_EQ(h.view.state(), "No file");
    h.answerOpen(third, true);
    EXPECT_EQ(h.view.state(), "No file");
    EXPECT_EQ(h.recentFile(0), "");

    // A Pause given while the file opens is not lost: it plays paused once open.
    FakeWorkerLog& paused = h.openName("d.mp3");
    h.player.pauseCommand();
    h.answerOpen(paused, true);
    EXPECT_EQ(paused.calls, (std::vector<std::string>{"open d.mp3", "play", "pause"}));
    EXPECT_EQ(h.view.state(), "Paused");

    h.openName("e.mp3");
    h.player.exitProgram();
    EXPECT_TRUE(h.view.closed);
    EXPECT_TRUE(h.workers.last().destroyed);
}

// The box of a failed open is shown from the loop once the failure is handled; a name
// handed over meanwhile opens once the box is closed, plays, and stays the first
// recent file.
TEST(Player, AHandOverDuringAFailureBoxPlaysAfterItAndStaysRecent) {
    PlayerHarness h;
    h.play("gone.mp3");
    FakeWorkerLog& failing = h.openName("gone.mp3");
    failing.error = {"The file could not be opened:\ngone.mp3", "Could not open file"};
    bool handedOver = false;
    h.view.onBox = [&](const FakePlayerView::Box&) {
        if (handedOver) return;
        handedOver = true;
        EXPECT_EQ(h.view.state(), "No file");  // the failure has been handled already
        EXPECT_FALSE(h.view.enabled(Command::kStop));
        size_t made = h.workers.made.size();
        h.player.openAndPlay("new.mp3");
        h.loop();
        EXPECT_EQ(h.workers.made.size(), made) << "nothing opens under the box";
    };
    h.player.opened(0, intptr_t(failing.run));
    EXPECT_TRUE(h.view.boxes.empty());
    h.loop();
    ASSERT_EQ(h.view.boxes.size(), 1u);
    EXPECT_EQ(h.view.boxes[0].caption, "Could not open file");
    FakeWorkerLog& next = h.workers.last();
    ASSERT_EQ(next.name, "new.mp3");
    h.answerOpen(next, true);
    EXPECT_EQ(h.view.state(), "Playing...");
    EXPECT_EQ(h.view.title, "new.mp3");
    EXPECT_EQ(h.recentFile(0), "new.mp3");
    EXPECT_EQ(h.recentFile(1), "");  // the failed name has left
}

// Boxes raised while one is up follow it, never inside it.
TEST(Player, BoxesComeOneAtATime) {
    PlayerHarness h;
    FakeWorkerLog& worker = h.play("a.mp3");
    int mostUp = 0;
    h.view.onBox = [&](const FakePlayerView::Box&) {
        mostUp = std::max(mostUp, h.view.boxesUp);
        if (h.view.boxes.size() == 1) {
            h.player.showProperties();
            h.loop();
        }
    };
    h.player.showProperties();
    h.loop();
    EXPECT_EQ(h.view.boxes.size(), 2u);
    EXPECT_EQ(mostUp, 1);
    EXPECT_FALSE(worker.destroyed);
}

TEST(Player, AWaveDeviceThatDoesNotOpenKeepsTheWindowOnTheFile) {
    struct Case {
        uintptr_t reason;
        const char* text;
    } const cases[] = {{kFinishedDeviceOpenFailed, "Could not open wave device."},
                       {kFinishedDeviceFailed, "The wave device failed; playback has stopped."}};
    for (const Case& c : cases) {
        PlayerHarness h;
        h.settings.ExitAfterPlay = 1;
        h.player.openFromCommandLine({"C:\\a.mp3"});
        h.loop();
        FakeWorkerLog& worker = h.workers.last();
        h.answerOpen(worker, true);
        h.finish(worker, c.reason);
        EXPECT_FALSE(h.view.closed);
        ASSERT_EQ(h.view.boxes.size(), 1u);
        EXPECT_EQ(h.view.boxes[0].text, c.text);
        EXPECT_EQ(h.view.boxes[0].caption, "Audio playback error");
        EXPECT_TRUE(worker.destroyed);

        FakeWorkerLog& again = h.workers.last();
        EXPECT_EQ(again.name, "C:\\a.mp3");
        h.answerOpen(again, true);
        EXPECT_EQ(h.view.state(), "Ready");
        EXPECT_EQ(h.view.title, "a.mp3");
        EXPECT_TRUE(h.view.enabled(Command::kPlay));
        EXPECT_FALSE(h.view.enabled(Command::kStop));
        EXPECT_EQ(again.calls.size(), 1u);  // opened, not played
        // Playing to the end now stops: exit-after-play was disarmed by the failure.
        h.player.playCommand();
        h.finish(again, kFinishedAtEnd);
        EXPECT_FALSE(h.view.closed);
    }
}

// Only the latest seek's done lets reports move the bar again.
TEST(Player, ReportsOfOtherRunsAndEarlierSeeksLeaveTheBarAlone) {
    PlayerHarness h;
    FakeWorkerLog& old = h.play("a.mp3");
    FakeWorkerLog& worker = h.play("b.mp3");
    h.player.positionReport(100, intptr_t(old.run));
    h.player.playFinished(kFinishedDeviceFailed, intptr_t(old.run));
    h.loop();
    EXPECT_EQ(h.view.bar, 0);
    EXPECT_TRUE(h.view.boxes.empty());

    h.player.positionReport(100, intptr_t(worker.run));
    EXPECT_EQ(h.view.bar, 100);
    h.player.stepForward();  // to 225, seek #1
    h.player.stepForward();  // to 350, seek #2
    EXPECT_EQ(h.view.state(), "Seeking...");
    h.player.seekDone(1, intptr_t(worker.run));
    h.player.positionReport(230, intptr_t(worker.run));
    EXPECT_EQ(h.view.bar, 350);
    h.player.seekDone(2, intptr_t(worker.run));
    EXPECT_EQ(h.view.state(), "Playing...");
    h.player.positionReport(352, intptr_t(worker.run));
    EXPECT_EQ(h.view.bar, 352);
}

// A step asked for as the stream ended is not lost: play goes on from its target.
TEST(Player, ASeekTooLateForTheEndPlaysOnFromItsTarget) {
    PlayerHarness h;
    FakeWorkerLog& worker = h.play("a.mp3");
    h.view.bar = 990;
    h.player.stepBack();
    h.finish(worker, kFinishedAtEnd);
    EXPECT_EQ(h.view.state(), "Seeking...");  // while the file opens again
    FakeWorkerLog& again = h.workers.last();
    ASSERT_NE(&again, &worker);
    h.answerOpen(again, true);
    EXPECT_EQ(again.calls, (std::vector<std::string>{"open a.mp3", "seek 865 #2", "play"}));
    EXPECT_EQ(h.view.bar, 865);

    // A seek that cannot be done ends the play as its end does, once.
    h.finish(again, kFinishedAtEnd);
    h.answerOpen(h.workers.last(), true);
    EXPECT_EQ(h.view.state(), "Stopped");
}

TEST(Player, TheEndRepeatsOrStopsOrExits) {
    PlayerHarness h;
    h.player.toggleRepeat();
    FakeWorkerLog& worker = h.play("a.mp3");
    h.finish(worker, kFinishedAtEnd);
    h.answerOpen(h.workers.last(), true);
    EXPECT_EQ(h.workers.last().calls.back(), "play");
    EXPECT_EQ(h.view.state(), "Playing...");

    h.player.toggleRepeat();
    h.finish(h.workers.last(), kFinishedAtEnd);
    h.answerOpen(h.workers.last(), true);
    EXPECT_EQ(h.view.state(), "Stopped");
    EXPECT_TRUE(h.view.enabled(Command::kPlay));

    h.settings.ExitAfterPlay = 1;
    h.player.openFromCommandLine({"b.mp3"});
    h.loop();
    h.answerOpen(h.workers.last(), true);
    size_t made = h.workers.made.size();
    h.finish(h.workers.last(), kFinishedAtEnd);
    EXPECT_TRUE(h.view.closed);
    EXPECT_EQ(h.workers.made.size(), made);  // no reopen on the way out
}

// A failed reopen at the end (the file was deleted while it played) leaves no file.
TEST(Player, AFileThatCannotReopenAtItsEndLeavesNoFile) {
    PlayerHarness h;
    FakeWorkerLog& worker = h.play("a.mp3");
    h.finish(worker, kFinishedAtEnd);
    FakeWorkerLog& again = h.workers.last();
    again.error = {"The file could not be opened:\na.mp3", "Could not open file"};
    h.answerOpen(again, false);
    EXPECT_EQ(h.view.state(), "No file");
    EXPECT_EQ(h.recentFile(0), "");
    EXPECT_EQ(h.view.boxes.size(), 1u);
}

class PlayerLists : public ListFolderTest {
protected:
    // Opens the list; the entries named in fail do not open.
    void openList(const std::string& text, std::vector<std::string> fail = {}) {
        write("x.m3u", text);
        for (const char* entry : {"a.mp3", "b.mp3", "c.mp3"}) write(entry, "x");
        failing = std::move(fail);
        h.player.openAndPlay("x.m3u");
        settle();
    }
    // Answers every open under way until one plays or none is left.
    void settle() {
        h.loop();
        while (h.workers.made.size() > answered && !h.workers.last().destroyed) {
            answered = h.workers.made.size();
            FakeWorkerLog& worker = h.workers.last();
            bool fails = std::find(failing.begin(), failing.end(), worker.name) != failing.end();
            if (fails) worker.error = {"cannot open " + worker.name, "Could not open file"};
            h.answerOpen(worker, !fails);
        }
    }
    std::string playing() {
        return h.workers.made.empty() || h.workers.last().destroyed ? "" : h.workers.last().name;
    }

    PlayerHarness h;
    std::vector<std::string> failing;
    size_t answered = 0;
};

TEST_F(PlayerLists, EntriesThatFailAreSkippedAndStepsWrap) {
    openList("a.mp3\nb.mp3\nc.mp3\n", {"b.mp3"});
    EXPECT_EQ(playing(), "a.mp3");
    EXPECT_TRUE(h.view.enabled(Command::kNextInList));
    h.player.nextInList();
    settle();
    EXPECT_EQ(playing(), "c.mp3");  // b failed, with its box
    EXPECT_EQ(h.view.boxes.size(), 1u);
    h.player.nextInList();
    settle();
    EXPECT_EQ(playing(), "a.mp3");
    h.player.previousInList();
    settle();
    EXPECT_EQ(playing(), "c.mp3");
    EXPECT_EQ(h.view.boxes.size(), 1u);  // a failed entry shows its box once
}

TEST_F(PlayerLists, TheEndOfTheLastEntryWaitsOnTheFirst) {
    openList("a.mp3\nb.mp3\n");
    h.finish(h.workers.last(), kFinishedAtEnd);
    settle();
    EXPECT_EQ(playing(), "b.mp3");
    EXPECT_EQ(h.view.state(), "Playing...");
    h.finish(h.workers.last(), kFinishedAtEnd);
    h.loop();
    EXPECT_EQ(h.view.state(), "Opening...");  // not "Stopped" before the first is open
    settle();
    EXPECT_EQ(playing(), "a.mp3");
    EXPECT_EQ(h.view.state(), "Stopped");
    EXPECT_TRUE(h.view.enabled(Command::kPlay));
}

// Whatever the window brings while a box is up waits for the last box to close:
// nothing opens or is read under a box, each list shows its boxes once per read, and
// then what came is carried out in order (Exit at once).
TEST_F(PlayerLists, WhatComesDuringABoxWaitsForIt) {
    struct Case {
        const char* what;
        std::function<void(Player&)> arrive;
        const char* plays;
        size_t boxes;
    } const cases[] = {
        {"a hand-over", [](Player& p) { p.openAndPlay("c.mp3"); }, "c.mp3", 2},
        {"the same list handed over again", [](Player& p) { p.openAndPlay("x.m3u"); }, "", 4},
        {"several names", [](Player& p) { p.openAndPlay(std::vector<std::string>{"b.mp3", "c.mp3"}); }, "b.mp3", 2},
        {"a recent list", [](Player& p) { p.openRecent(true, 0); }, "", 4},
        {"Play", [](Player& p) { p.playCommand(); }, "", 2},
        {"Stop", [](Player& p) { p.stopCommand(); }, "", 2},
        {"the Play/Pause key", [](Player& p) { p.playPauseCommand(); }, "", 2},
        {"the Previous key", [](Player& p) { p.previousTrackCommand(); }, "", 2},
        {"Next in list", [](Player& p) { p.nextInList(); }, "", 2},
        {"a step", [](Player& p) { p.stepForward(); }, "", 2},
        {"the bar", [](Player& p) { p.positionBarRequest(Player::BarRequest::kLineOrPage); }, "", 2},
        {"Repeat", [](Player& p) { p.toggleRepeat(); }, "", 2},
        {"Properties", [](Player& p) { p.showProperties(); }, "", 2},
        {"Exit", [](Player& p) { p.exitProgram(); }, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.view.boxes.clear();
        h.view.closed = false;
        h.view.onBox = [this, &c](const FakePlayerView::Box&) {
            if (h.view.boxes.size() != 1) return;
            size_t made = h.workers.made.size(), reads = h.view.readsStarted;
            c.arrive(h.player);
            h.loop();
            EXPECT_EQ(h.workers.made.size(), made);
            EXPECT_EQ(h.view.readsStarted, reads);
        };
        openList("x.m3u\nx.m3u\n");  // names itself twice
        EXPECT_EQ(h.view.boxes.size(), c.boxes);
        EXPECT_EQ(h.view.boxes[0].caption, "List recursion error");
        EXPECT_EQ(playing(), c.plays);
        h.view.onBox = nullptr;
        h.player.stopCommand();
        h.loop();
    }
}

// The boxes of each kind of list, once per read: a question for each missing entry
// until the user says No (for the rest of the session), the recursion box and "Error
// opening playlist" once each.
TEST_F(PlayerLists, EachListShowsItsBoxesOncePerRead) {
    struct Case {
        const char* what;
        const char* text;
        bool answerYes;
        std::vector<std::string> captions;
    } const cases[] = {
        {"itself twice", "x.m3u\nx.m3u\n", true, {"List recursion error", "Error opening playlist"}},
        {"an entry, itself, an entry", "a.mp3\nx.m3u\nb.mp3\n", true, {"List recursion error"}},
        {"missing entries, Yes", "gone.mp3\nlost.mp3\n", true,
         {"Warning", "Warning", "Error opening playlist"}},
        {"missing entries, No", "gone.mp3\nlost.mp3\n", false, {"Warning", "Error opening playlist"}},
        {"after a No", "gone.mp3\nlost.mp3\n", true, {"Error opening playlist"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.view.boxes.clear();
        h.view.answerYes = c.answerYes;
        openList(c.text);
        std::vector<std::string> captions;
        for (const FakePlayerView::Box& box : h.view.boxes) captions.push_back(box.caption);
        EXPECT_EQ(captions, c.captions);
        h.player.stopCommand();
        h.loop();
    }
}

// Stop, Exit or a new name during a read act at once; the read's report is stale
// then, and its boxes are never shown.
TEST_F(PlayerLists, AReadNoLongerWantedIsDropped) {
    const std::pair<const char*, std::function<void(Player&)>> cases[] = {
        {"Stop", [](Player& p) { p.stopCommand(); }},
        {"a new name", [](Player& p) { p.openAndPlay("c.mp3"); }},
        {"Exit", [](Player& p) { p.exitProgram(); }},
    };
    for (const auto& [what, act] : cases) {
        SCOPED_TRACE(what);
        h.view.boxes.clear();
        write("x.m3u", "x.m3u\nx.m3u\n");
        write("c.mp3", "x");
        h.holdReads = true;
        h.player.openAndPlay("x.m3u");
        h.loop();
        EXPECT_EQ(h.view.state(), "Opening...");
        EXPECT_TRUE(h.view.enabled(Command::kStop));
        size_t made = h.workers.made.size();
        act(h.player);
        h.loop();
        h.holdReads = false;
        h.loop();
        EXPECT_TRUE(h.view.boxes.empty());
        std::string opened = h.workers.made.size() > made ? h.workers.last().name : "";
        EXPECT_EQ(opened, what == std::string("a new name") ? "c.mp3" : "");
        h.player.stopCommand();
        h.loop();
    }
}

// Several names (Send To, a drop, a command line) play as a list that no file holds:
// numbered, with Next and Previous, and the end of the last as for a list.
TEST_F(PlayerLists, SeveralNamesPlayInOrderAsAListWithoutAFile) {
    h.settings.ExitAfterPlay = 1;
    failing = {"b.mp3"};
    h.player.openFromCommandLine({"C:\\x\\a.mp3", "b.mp3", "c.mp3"});
    settle();
    EXPECT_EQ(playing(), "C:\\x\\a.mp3");
    EXPECT_EQ(h.view.title, "1. a.mp3");
    EXPECT_TRUE(h.view.enabled(Command::kNextInList));
    EXPECT_EQ(h.player.recentLists().count(), 0);
    h.finish(h.workers.last(), kFinishedAtEnd);
    settle();
    EXPECT_EQ(playing(), "c.mp3");  // b failed, with its box
    EXPECT_EQ(h.view.title, "3. c.mp3");
    EXPECT_EQ(h.view.boxes.size(), 1u);
    // Each name that plays is a recent file, as a single name is.
    EXPECT_EQ(h.recentFile(0), "c.mp3");
    EXPECT_EQ(h.recentFile(1), "C:\\x\\a.mp3");
    EXPECT_EQ(h.recentFile(2), "");
    h.player.previousInList();
    settle();
    EXPECT_EQ(playing(), "C:\\x\\a.mp3");
    // A step cancels exit-after-play: the end of the last waits on the first.
    h.player.nextInList();
    settle();
    h.finish(h.workers.last(), kFinishedAtEnd);
    settle();
    EXPECT_FALSE(h.view.closed);
    EXPECT_EQ(h.view.state(), "Stopped");

    // Names handed over replace the list; with exit-after-play armed the end of the
    // last ends the program.
    h.player.openFromCommandLine({"c.mp3", "a.mp3"});
    settle();
    EXPECT_EQ(playing(), "c.mp3");
    h.finish(h.workers.last(), kFinishedAtEnd);
    settle();
    EXPECT_EQ(playing(), "a.mp3");
    EXPECT_EQ(h.view.title, "2. a.mp3");
    h.finish(h.workers.last(), kFinishedAtEnd);
    settle();
    EXPECT_TRUE(h.view.closed);
}

// A name longer than Windows takes has a box saying so, cut between characters; the
// others play.
TEST_F(PlayerLists, ANameTooLongForWindowsIsRefusedWithItsBox) {
    std::string tooLong = "C:";
    while (tooLong.size() < open_request::kNameUnits * 3) tooLong += "\xE9\x9F\xB3";
    h.player.openAndPlay({tooLong, "a.mp3"});
    settle();
    EXPECT_EQ(playing(), "a.mp3");
    ASSERT_EQ(h.view.boxes.size(), 1u);
    EXPECT_EQ(h.view.boxes[0].text.rfind("The file name is too long to open:\nC:", 0), 0u);
    EXPECT_TRUE(platform::isValidUtf8(h.view.boxes[0].text));
    h.player.openAndPlay(tooLong);
    settle();
    EXPECT_EQ(h.view.state(), "No file");
    EXPECT_EQ(h.view.boxes.size(), 2u);
    EXPECT_EQ(h.workers.made.size(), 1u);
}

TEST_F(PlayerLists, AListOfFailuresEndsWithNoFile) {
    openList("a.mp3\nb.mp3\n", {"a.mp3", "b.mp3"});
    EXPECT_EQ(playing(), "");
    EXPECT_EQ(h.view.state(), "No file");
    EXPECT_EQ(h.view.boxes.size(), 2u);
    EXPECT_FALSE(h.view.enabled(Command::kNextInList));
}

}  // namespace

namespace {

// Seeks asked for while a file stood ready belong to it: a file handed over next plays
// from its start.
TEST(Player, SeeksOfTheFileBeforeDoNotFollowANewOne) {
    PlayerHarness h;
    FakeWorkerLog& first = h.play("a.mp3");
    h.player.positionReport(80, intptr_t(first.run));
    h.player.stopCommand();
    h.loop();
    // While it opens again too: ready to play from the start.
    EXPECT_EQ(h.view.state(), "Ready");
    EXPECT_EQ(h.view.bar, 0);
    h.answerOpen(h.workers.last(), true);
    for (int target : {216, 276, 261}) {
        h.view.bar = target;
        h.player.positionBarRequest(Player::BarRequest::kThumbPosition);
        h.loop();
    }
    h.player.pauseCommand();
    FakeWorkerLog& next = h.openName("b.mp3");
    h.answerOpen(next, true);
    EXPECT_EQ(next.calls, (std::vector<std::string>{"open b.mp3", "play"}));
    EXPECT_EQ(h.view.state(), "Playing...");
}

}  // namespace

namespace {

TEST(Player, TheTitleComesFromTheTagsAndTheRecentFilesKeepTheName) {
    struct Case {
        TrackTags tags;
        const char* title;
    } const cases[] = {
        {{"Song", "Band", "", "", "", {}, {}}, "Band - Song"},
        {{"Song", "", "Album", "", "", {}, {}}, "Song"},
        {{"", "Band", "", "", "", {}, {}}, "a.mp3"},  // no title: the file name
    };
    for (const Case& c : cases) {
        PlayerHarness h;
        (*h.workers.tags)["C:\\music\\a.mp3"] = c.tags;
        h.play("C:\\music\\a.mp3");
        EXPECT_EQ(h.view.title, c.title);
        EXPECT_EQ(h.recentFile(0), "C:\\music\\a.mp3");
    }
}

// Seamless play through the workers' fakes: what follows is given to the worker that
// plays, the one after it once it has joined, and the window moves on only once the
// worker says it is heard.
class PlayerFollows : public PlayerLists {
protected:
    PlayerFollows() { h.workers.follows = true; }
    FakeWorkerLog& worker() { return h.workers.last(); }
    // The worker's answers for the follow given last: opened; joined; heard in delayMs.
    void followOpens(bool opens) {
        uint32_t run = worker().followRun;
        if (!opens) worker().error = {"cannot open " + worker().followed[run], "Could not open file"};
        h.player.opened(opens ? 1 : 0, intptr_t(run));
        h.loop();
    }
    uint32_t followJoins() {
        uint32_t run = worker().followRun;
        h.player.joined(intptr_t(run));
        h.loop();
        return run;
    }
    void heard(uint32_t run, uint32_t delayMs) {
        h.player.heard(delayMs, intptr_t(run));
        h.loop();
        h.view.advance(delayMs);
        h.loop();
    }
    std::vector<std::string> follows() {
        std::vector<std::string> given;
        for (const std::string& call : worker().calls)
            if (call.rfind("follow", 0) == 0) given.push_back(call.substr(std::min<size_t>(7, call.size())));
        return given;
    }
};

// A worker still opening the follow before refuses the next: it is given again once
// the clock has moved on, the commands meanwhile go at once, and a stop drops it.
TEST_F(PlayerFollows, AFollowTheWorkerRefusesIsGivenAgainLater) {
    openList("a.mp3\nb.mp3\n");
    FakeWorkerLog& playing = worker();
    followOpens(true);
    followJoins();
    const std::vector<std::string> nothingAfterB{"b.mp3", ""};
    EXPECT_EQ(follows(), nothingAfterB);
    playing.busy = true;
    h.player.toggleRepeat();  // a follows b now
    h.player.pauseCommand();
    h.player.playCommand();
    h.loop();
    EXPECT_EQ(follows(), nothingAfterB);
    h.view.advance(FollowPlan::kRetryMs);
    h.loop();
    EXPECT_EQ(follows(), nothingAfterB);  // still busy
    playing.busy = false;
    h.view.advance(FollowPlan::kRetryMs);
    h.loop();
    EXPECT_EQ(follows(), (std::vector<std::string>{"b.mp3", "", "a.mp3"}));
    std::vector<std::string> transport(playing.calls.end() - 3, playing.calls.end() - 1);
    EXPECT_EQ(transport, (std::vector<std::string>{"pause", "resume"}));

    playing.busy = true;
    h.player.toggleRepeat();
    h.player.toggleRepeat();  // a again, refused
    h.player.stopCommand();
    EXPECT_TRUE(playing.destroyed);
    playing.busy = false;
    h.view.advance(FollowPlan::kRetryMs);
    h.loop();
    EXPECT_EQ(h.workers.last().calls, std::vector<std::string>{"open a.mp3"});
}

TEST_F(PlayerFollows, EachEntryFollowsOnTheSameWorkerAndShowsOnceHeard) {
    (*h.workers.tags)["b.mp3"] = {"Bee", "Band", "", "", "", {}, {}};
    openList("#EXTM3U\na.mp3\n#a First\nb.mp3\nc.mp3\n");
    EXPECT_EQ(h.view.title, "1. First");
    EXPECT_EQ(follows(), std::vector<std::string>{"b.mp3"});
    followOpens(true);
    uint32_t b = followJoins();
    // What follows b is given at once, before b is heard.
    EXPECT_EQ(follows(), (std::vector<std::string>{"b.mp3", "c.mp3"}));
    h.player.positionReport(32, intptr_t(b));  // decoded, not heard yet
    h.player.heard(300, intptr_t(b));
    h.loop();
    h.view.advance(299);
    h.loop();
    EXPECT_EQ(h.view.title, "1. First");
    EXPECT_EQ(h.view.bar, 0);
    h.view.advance(1);
    h.loop();
    EXPECT_EQ(h.view.title, "2. Band - Bee");
    EXPECT_EQ(h.view.barLength, 1000u);
    h.player.positionReport(64, intptr_t(b));
    EXPECT_EQ(h.view.bar, 64);
    followOpens(true);
    uint32_t c = followJoins();
    EXPECT_EQ(follows(), (std::vector<std::string>{"b.mp3", "c.mp3", ""}));  // none after c
    heard(c, 0);
    EXPECT_EQ(h.view.title, "3. c.mp3");
    EXPECT_EQ(h.workers.made.size(), 1u);

    // Without a join the list goes on as it always did: after the last, the first waits.
    h.finish(worker(), kFinishedAtEnd);
    settle();
    EXPECT_EQ(playing(), "a.mp3");
    EXPECT_EQ(h.view.state(), "Stopped");
    EXPECT_TRUE(h.recentFile(0).empty());  // entries of a list are not recent files
}

// Entries shorter than what the device holds: several join before the first is heard,
// and one that ends before it was shown is shown as it ends.
TEST_F(PlayerFollows, ShortEntriesJoinOneAfterAnother) {
    openList("a.mp3\nb.mp3\nc.mp3\n");
    followOpens(true);
    uint32_t b = followJoins();
    followOpens(true);
    uint32_t c = followJoins();
    h.player.heard(300, intptr_t(b));
    h.player.heard(200, intptr_t(c));
    h.loop();
    EXPECT_EQ(h.view.title, "2. b.mp3");  // at once: each entry shows in turn
    h.view.advance(200);
    h.loop();
    EXPECT_EQ(h.view.title, "3. c.mp3");

    // One that ends before it was shown is shown as it ends.
    openList("a.mp3\nb.mp3\n");
    b = followJoins();
    h.player.playFinished(kFinishedAtEnd, intptr_t(b));
    settle();
    EXPECT_EQ(h.view.title, "1. a.mp3");  // b was shown, ended, and the first waits
    EXPECT_EQ(h.view.state(), "Stopped");
}

TEST_F(PlayerFollows, RepeatGoesFromTheLastEntryToTheFirst) {
    openList("a.mp3\nb.mp3\n");
    followOpens(true);
    heard(followJoins(), 10);
    EXPECT_EQ(follows(), (std::vector<std::string>{"b.mp3", ""}));
    h.player.toggleRepeat();
    EXPECT_EQ(follows(), (std::vector<std::string>{"b.mp3", "", "a.mp3"}));
    // Repeat off before it joined: withdrawn; on again: given again.
    h.player.toggleRepeat();
    EXPECT_EQ(worker().calls.back(), "withdraw");
    h.player.toggleRepeat();
    followOpens(true);
    heard(followJoins(), 0);
    EXPECT_EQ(h.view.title, "1. a.mp3");

    // With Repeat, an entry of another format (no join) also goes round to the first.
    h.player.nextInList();
    settle();
    EXPECT_EQ(playing(), "b.mp3");
    h.finish(h.workers.last(), kFinishedAtEnd);
    settle();
    EXPECT_EQ(playing(), "a.mp3");
    EXPECT_EQ(h.view.state(), "Playing...");
}

TEST_F(PlayerFollows, AnEntryThatFailsAtTheJoinIsSkippedWithItsBox) {
    openList("a.mp3\nb.mp3\nc.mp3\n");
    followOpens(false);
    ASSERT_EQ(h.view.boxes.size(), 1u);
    EXPECT_EQ(h.view.boxes[0].text, "cannot open b.mp3");
    EXPECT_EQ(h.view.state(), "Playing...");  // the sound goes on
    EXPECT_EQ(follows(), (std::vector<std::string>{"b.mp3", "c.mp3"}));
    followOpens(true);
    heard(followJoins(), 0);
    EXPECT_EQ(h.view.title, "3. c.mp3");
}

// A single file with Repeat follows itself; a withdrawal that comes too late leaves
// the join to play on.
TEST_F(PlayerFollows, RepeatOnAFileFollowsItself) {
    h.player.toggleRepeat();
    FakeWorkerLog& file = h.play("a.mp3");
    EXPECT_EQ(file.calls, (std::vector<std::string>{"open a.mp3", "play", "follow a.mp3"}));
    followOpens(true);
    file.joinedAlready = true;
    h.player.toggleRepeat();
    heard(followJoins(), 0);
    EXPECT_EQ(file.calls.back(), "moveOn");
    EXPECT_EQ(h.view.title, "a.mp3");
    EXPECT_EQ(h.workers.made.size(), 1u);
}

// A seek and Next at the join act as anywhere else: a seek of the entry that still
// sounds plays that entry again from its target.
TEST_F(PlayerFollows, CommandsAtTheJoinActOnWhatIsHeard) {
    openList("a.mp3\nb.mp3\nc.mp3\n");
    followOpens(true);
    uint32_t aRun = worker().run;
    uint32_t b = followJoins();
    h.view.bar = 900;
    h.player.stepBack();  // to 775 in a.mp3
    heard(b, 500);
    EXPECT_EQ(h.view.title, "1. a.mp3");
    h.player.playFinished(kFinishedAtEnd, intptr_t(aRun));  // the worker could not seek back
    h.loop();
    FakeWorkerLog& again = h.workers.last();
    EXPECT_EQ(again.name, "a.mp3");
    h.answerOpen(again, true);
    EXPECT_EQ(again.calls, (std::vector<std::string>{"open a.mp3", "seek 775 #2", "play",
                                                     "follow b.mp3"}));
    EXPECT_EQ(h.view.title, "1. a.mp3");

    // Next at the join leaves the entry that joined.
    h.player.opened(1, intptr_t(again.followRun));
    h.player.joined(intptr_t(again.followRun));
    h.player.heard(500, intptr_t(again.followRun));
    h.player.nextInList();
    settle();
    EXPECT_EQ(playing(), "b.mp3");
    h.view.advance(500);
    h.loop();
    EXPECT_EQ(h.view.title, "2. b.mp3");
    EXPECT_EQ(h.workers.last().calls.size(), 3u);  // open, play, follow c
}

TEST(Player, MediaKeysPlayPauseAndGoBack) {
    PlayerHarness h;
    FakeWorkerLog& worker = h.play("a.mp3");
    h.player.playPauseCommand();
    EXPECT_EQ(h.view.state(), "Paused");
    h.player.playPauseCommand();
    EXPECT_EQ(h.view.state(), "Playing...");
    h.view.bar = 400;
    h.player.previousTrackCommand();  // no list: back to the start
    h.player.nextInList();            // no list: nothing
    EXPECT_EQ(worker.calls.back(), "seek 0 #1");
    EXPECT_EQ(h.view.bar, 0);
    EXPECT_EQ(h.workers.made.size(), 1u);
}

// What the window holds for the media: the media keys (hot keys other programs then
// lack) only while something is loaded, and the watch of the file's device only while
// it plays; an ejected device leaves no file, saying why.
TEST(Player, TheWindowHoldsOnlyWhatIsLoadedOrPlays) {
    using Use = PlayerView::MediaUse;
    PlayerHarness h;
    EXPECT_EQ(h.view.mediaUse, Use::kNone);
    FakeWorkerLog& worker = h.openName("E:\\a.mp3");
    EXPECT_EQ(h.view.mediaUse, Use::kNone);  // still opening
    h.answerOpen(worker, true);
    EXPECT_EQ(h.view.mediaUse, Use::kPlaying);
    EXPECT_EQ(h.view.playingName, "E:\\a.mp3");
    h.player.pauseCommand();
    EXPECT_EQ(h.view.mediaUse, Use::kPlaying);  // paused, the file stays open
    h.player.stopCommand();
    h.loop();
    EXPECT_EQ(h.view.mediaUse, Use::kLoaded);
    h.answerOpen(h.workers.last(), true);  // ready again on the same file
    EXPECT_EQ(h.view.mediaUse, Use::kLoaded);
    h.player.playCommand();
    EXPECT_EQ(h.view.mediaUse, Use::kPlaying);

    h.player.deviceRemoved();
    EXPECT_EQ(h.view.mediaUse, Use::kNone);
    EXPECT_TRUE(h.workers.last().destroyed);
    EXPECT_EQ(h.view.state(), "Device removed");
    EXPECT_FALSE(h.view.enabled(Command::kPlay));
    h.player.deviceRemoved();  // the removal's later events find nothing to do
    EXPECT_EQ(h.view.state(), "Device removed");
}

// Explorer starts one copy per file of a selection opened with Tarvoly: the first one's
// name and the hand-overs of the copies started with it play as one list, in order. A
// hand-over of a copy started alone, or one long after, plays alone, as before.
TEST_F(PlayerLists, HandOversCloseTogetherGatherIntoOneList) {
    h.player.openFromCommandLine({"a.mp3"});
    settle();
    EXPECT_EQ(playing(), "a.mp3");
    h.view.advance(50);
    h.player.handOver({"b.mp3"}, true);
    settle();
    EXPECT_EQ(h.view.title, "1. a.mp3");
    h.view.advance(50);
    h.player.handOver({"c.mp3"}, true);
    settle();
    EXPECT_EQ(playing(), "a.mp3");
    EXPECT_EQ(h.view.title, "1. a.mp3");
    h.finish(h.workers.last(), kFinishedAtEnd);
    settle();
    EXPECT_EQ(h.view.title, "2. b.mp3");

    h.player.handOver({"a.mp3"}, false);  // started alone: the last one wins
    settle();
    EXPECT_EQ(h.view.title, "a.mp3");
    h.view.advance(Player::kGatherMs);
    h.loop();
    h.player.handOver({"c.mp3"}, true);
    settle();
    EXPECT_EQ(playing(), "c.mp3");
    EXPECT_EQ(h.view.title, "c.mp3");
}

// ---- listening: the volume, ReplayGain, resume ----

TEST(PlayerListening, TheVolumeStepsReachTheWorkerAndShowForAMoment) {
    PlayerHarness h;
    using Part = PlayerView::StatusPart;
    FakeWorkerLog& worker = h.play("a.mp3");
    EXPECT_EQ(worker.volume, 100);
    h.player.volumeDown();
    h.player.volumeDown();
    EXPECT_EQ(worker.volume, 90);
    EXPECT_EQ(h.view.status[Part::kNote], "Volume 90%");
    h.player.wheelTurned(60);  // half a notch waits for the other half
    EXPECT_EQ(worker.volume, 90);
    h.player.wheelTurned(60);
    EXPECT_EQ(worker.volume, 95);
    h.player.wheelTurned(-3 * Player::kWheelNotch);
    EXPECT_EQ(worker.volume, 80);
    for (int i = 0; i < 30; ++i) h.player.volumeUp();
    EXPECT_EQ(worker.volume, 100);
    for (int i = 0; i < 30; ++i) h.player.volumeDown();
    EXPECT_EQ(worker.volume, 0);
    h.view.advance(Player::kNoteMs);
    h.loop();
    EXPECT_EQ(h.view.status[Part::kNote], "");
    EXPECT_EQ(h.view.state(), "Playing...");
    h.player.volumeUp();
    EXPECT_EQ(h.play("b.mp3").volume, 5);  // the next media plays at it
}

class PlayerResume : public PlayerLists {
protected:
    // The next run of the program, started with names (none: resume), over the same
    // settings file; it answers the open it starts.
    FakeWorkerLog* startAgain(std::vector<std::string> names = {}) {
        next = std::make_unique<PlayerHarness>();
        next->settings.Resume = h.settings.Resume;
        next->player.keepStateIn(state);
        next->player.openFromCommandLine(names);
        next->loop();
        if (next->workers.made.empty()) return nullptr;
        FakeWorkerLog& worker = next->workers.last();
        next->answerOpen(worker, true);
        return &worker;
    }

    FakeSettingsStore state;
    std::unique_ptr<PlayerHarness> next;
};

TEST_F(PlayerResume, AListEntryOpensPausedWhereItWasAndPlayGoesOnFromThere) {
    h.player.keepStateIn(state);
    openList("a.mp3\nb.mp3\nc.mp3\n");
    h.player.nextInList();
    settle();
    h.player.positionReport(300, intptr_t(h.workers.last().run));
    h.player.volumeDown();
    h.player.exitProgram();
    EXPECT_EQ(state.keys["Name"], "x.m3u");
    EXPECT_EQ(state.keys["Entry"], "1");
    EXPECT_EQ(state.keys["EntryName"], "b.mp3");
    EXPECT_EQ(state.keys["Position"], "300");
    EXPECT_EQ(state.keys["Volume"], "95");

    FakeWorkerLog* resumed = startAgain();
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(resumed->name, "b.mp3");
    EXPECT_EQ(resumed->volume, 95);
    EXPECT_EQ(resumed->calls, std::vector<std::string>{"open b.mp3"});  // nothing plays yet
    EXPECT_EQ(next->view.state(), "Paused");
    EXPECT_EQ(next->view.bar, 300);
    EXPECT_EQ(next->view.status[PlayerView::StatusPart::kTime], "000:07");
    EXPECT_EQ(next->view.title, "2. b.mp3");
    next->player.playCommand();
    EXPECT_EQ(resumed->calls, (std::vector<std::string>{"open b.mp3", "seek 300 #1", "play"}));
    EXPECT_EQ(next->view.state(), "Playing...");
}

// Where play is, is stored once a minute while it plays, and when the session ends.
TEST_F(PlayerResume, AFileIsStoredWhilePlayingAndAsTheSessionEnds) {
    h.player.keepStateIn(state);
    FakeWorkerLog& worker = h.play("a.mp3");
    h.player.positionReport(480, intptr_t(worker.run));
    EXPECT_EQ(state.keys.count("Name"), 0u);
    h.view.advance(Player::kStateSaveMs);
    h.loop();
    EXPECT_EQ(state.keys["Name"], "a.mp3");
    EXPECT_EQ(state.keys["Entry"], "-1");
    EXPECT_EQ(state.keys["Position"], "480");
    h.player.positionReport(960, intptr_t(worker.run));
    h.player.sessionEnding();
    EXPECT_EQ(state.keys["Position"], "960");
}

TEST_F(PlayerResume, ANameGoneOrGivenOpensNoResumeAndResumeOffKeepsNoName) {
    write("a.mp3", "x");
    write("c.mp3", "x");
    struct Gone {
        const char* name;
        const char* entry;
        const char* entryName;
    } const gone[] = {{"gone.mp3", "-1", ""}, {"x.m3u", "1", "gone.mp3"}, {"x.m3u", "1", "c.mp3"}};
    write("x.m3u", "a.mp3\n");
    for (auto [name, entry, entryName] : gone) {
        state.keys = {
            {"Name", name}, {"Entry", entry}, {"EntryName", entryName}, {"Position", "300"}};
        EXPECT_EQ(startAgain(), nullptr) << name;
        EXPECT_TRUE(next->view.boxes.empty()) << name;
        EXPECT_TRUE(boxes.empty()) << name << (boxes.empty() ? "" : boxes[0].text);
        EXPECT_EQ(next->view.state(), "No file") << name;
    }
    state.keys = {{"Name", "a.mp3"}, {"Entry", "-1"}, {"Position", "300"}};
    FakeWorkerLog* given = startAgain({"c.mp3"});
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->calls, (std::vector<std::string>{"open c.mp3", "play"}));

    h.settings.Resume = 0;
    EXPECT_EQ(startAgain(), nullptr);
    next->play("a.mp3");
    next->player.exitProgram();
    EXPECT_EQ(state.keys["Name"], "");
    EXPECT_EQ(state.keys["Volume"], "100");
}

TEST_F(PlayerLists, ReplayGainAutoTakesTheAlbumsGainInAListAndTheTracksAlone) {
    using Mode = ReplayGainPolicy::Mode;
    h.settings.ReplayGain = Settings::kReplayGainAuto;
    h.settings.ReplayGainPreamp = 4;
    openList("a.mp3\nb.mp3\n");
    EXPECT_EQ(h.workers.last().replayGain.mode, Mode::kAlbum);
    EXPECT_EQ(h.workers.last().replayGain.preampDb, 4.0f);
    h.player.openAndPlay("c.mp3");
    settle();
    EXPECT_EQ(h.workers.last().replayGain.mode, Mode::kTrack);
    h.settings.ReplayGain = Settings::kReplayGainAlbum;
    h.player.openAndPlay("c.mp3");
    settle();
    EXPECT_EQ(h.workers.last().replayGain.mode, Mode::kAlbum);
}

// The taskbar button: progress while it plays, the paused colour while paused, the
// failure's while a failure's box is up, nothing once stopped.
TEST(PlayerListening, TheTaskbarButtonFollowsThePlay) {
    using Progress = PlayerView::Progress;
    PlayerHarness h;
    FakeWorkerLog& worker = h.play("a.mp3");
    EXPECT_EQ(h.view.progress, Progress::kPlaying);
    h.player.positionReport(250, intptr_t(worker.run));
    EXPECT_EQ(h.view.progressAt, (std::pair<uint32_t, uint32_t>{250, 1000}));
    h.player.pauseCommand();
    EXPECT_EQ(h.view.progress, Progress::kPaused);
    h.player.playCommand();
    EXPECT_EQ(h.view.progress, Progress::kPlaying);
    std::vector<bool> failureDuringBoxes;
    h.view.onBox = [&](const FakePlayerView::Box&) {
        failureDuringBoxes.push_back(h.view.failureShown);
    };
    h.finish(worker, kFinishedDeviceFailed);
    EXPECT_EQ(failureDuringBoxes, std::vector<bool>{true});
    EXPECT_FALSE(h.view.failureShown);
    EXPECT_EQ(h.view.progress, Progress::kNone);
    h.answerOpen(h.workers.last(), true);  // ready again
    h.player.showProperties();  // a box that reports no failure
    h.loop();
    EXPECT_EQ(failureDuringBoxes, (std::vector<bool>{true, false}));
}

}  // namespace
