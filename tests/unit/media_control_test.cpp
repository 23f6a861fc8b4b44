// SPDX-License-Identifier: MIT
#include "player/media_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/thread.h"
#include "player/mci_media.h"
#include "player/mci_messages.h"
#include "player/mci_player.h"
#include "player/mci_player_factory.h"
#include "player/message_queue.h"
#include "player/player_messages.h"

namespace {

namespace caption = mci_messages;

constexpr uint32_t kFailure = 296;  // any code: the fake's text names it
// The same limit in two forms: MessageQueue::take wants plain milliseconds, the condition variable
// and the deadline loops want a chrono duration. It only bounds a failing test, since a passing
// one goes on as soon as the awaited event comes.
constexpr uint32_t kWaitMs = 10000;
constexpr auto kWait = std::chrono::milliseconds(kWaitMs);
// The worker polls with this command, so how often it appears in a script depends on timing. Tests
// that compare whole command lists remove it first.
const std::string kPosition = "status sounder position wait";

// What every sender of a test answers, and what each has sent. A command may be set to
// fail, to answer in turn from a list (the last answer repeats), or to block its
// sender until the test releases it.
class MciScript {
public:
    struct Answer {
        uint32_t code;
        std::string reply;
    };
    struct Sent {
        int sender;
        std::string command;
        // Whether a notify window came with the command, kept apart from the word "notify" in the
        // command text so that a test can check both.
        bool notify;
    };

    // Replaces whatever was set for the command before. An empty list takes the command back to
    // the default, success with an empty reply, which undoes an earlier fail().
    void answer(const std::string& command, std::vector<Answer> answers) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[command].assign(answers.begin(), answers.end());
    }
    void fail(const std::string& command) { answer(command, {{kFailure, ""}}); }
    // The next sends of command by sender block until release.
    void block(int sender, const std::string& command) {
        // The key holds the sender's number as well, so the same command from another sender
        // passes. That lets one worker hang while the next one plays.
        std::lock_guard<std::mutex> lock(mutex_);
        blocked_.insert({sender, command});
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        // Lifts the blocks of all senders at once. Each held sender waits on its own command, so
        // all of them must be woken to look again.
        blocked_.clear();
        changed_.notify_all();
    }
    // Waits until a sender is held by a block.
    bool waitUntilHeld() {
        // Being held is counted, not inferred from the sent list: the caller then knows that the
        // worker sits inside send() and can't act on later requests. Returns false if nobody is
        // held within kWait.
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, kWait, [this] { return held_ > 0; });
    }

    uint32_t send(int sender, const std::string& command, std::string& reply, bool notify) {
        // Runs on the worker threads while the test thread reads and changes the script, so
        // everything here happens under the lock. The wait below gives the lock up, or release()
        // and sent() could not get in while a sender is held.
        std::unique_lock<std::mutex> lock(mutex_);
        // Recorded before any blocking, so a command that is still held already shows in sent()
        // and commands().
        sent_.push_back({sender, command, notify});
        if (blocked_.count({sender, command})) {
            ++held_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return !blocked_.count({sender, command}); });
            --held_;
        }
        // A command without a scripted answer succeeds with an empty reply, so a test only needs
        // to set the answers it cares about. The lookup comes after the block, so a held command
        // gets the answer in force when it is released.
        Answer answer{0, ""};
        auto found = answers_.find(command);
        if (found != answers_.end() && !found->second.empty()) {
            answer = found->second.front();
            // The last answer is never removed. With {1500, 2500} the polls read 1500, 2500, 2500
            // and so on, however many the worker sends.
            if (found->second.size() > 1) found->second.pop_front();
        }
        reply = answer.reply;
        return answer.code;
    }

    std::vector<Sent> sent() {
        // Hands out a copy made under the lock, so a test can walk through it while workers go on
        // sending. Entries stand in the order in which send() was entered, across all senders.
        std::lock_guard<std::mutex> lock(mutex_);
        return sent_;
    }
    // The commands of one sender.
    std::vector<std::string> commands(int sender = 0) {
        std::vector<std::string> result;
        for (const Sent& s : sent())
            if (s.sender == sender) result.push_back(s.command);
        return result;
    }
    int senders() {
        std::lock_guard<std::mutex> lock(mutex_);
        return senders_;
    }
    // Only declared here, because the body needs the complete FakeMciSender, which itself calls
    // into this class.
    std::unique_ptr<MciSender> makeSender();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, std::deque<Answer>> answers_;
    std::set<std::pair<int, std::string>> blocked_;
    int held_ = 0;
    std::vector<Sent> sent_;
    // Both the number of senders made and the number the next one gets: the first sender is 0, and
    // the latest is senders() - 1.
    int senders_ = 0;
};

class FakeMciSender : public MciSender {
public:
    FakeMciSender(MciScript& script, int number) : script_(script), number_(number) {}
    uint32_t send(const std::string& command, std::string& reply, void* notifyWindow) override {
        return script_.send(number_, command, reply, notifyWindow != nullptr);
    }
    // Puts the code into the text, so a test can tell from the box which error was reported. This
    // call is not recorded in the script, so it doesn't count as a sent command.
    std::string errorText(uint32_t code) override { return "text of " + std::to_string(code); }

private:
    // Not owned: the script must outlive every worker that still holds a sender. The tests see to
    // it by waiting for the workers before the script goes away.
    MciScript& script_;
    int number_;
};

std::unique_ptr<MciSender> MciScript::makeSender() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Numbered under the lock and in order of creation, which is what lets tests address the first
    // player's commands as sender 0 and the second's as sender 1.
    return std::make_unique<FakeMciSender>(*this, senders_++);
}

using Commands = std::vector<std::string>;

// Waits until every worker let go has ended.
bool waitForWorkers(MciPlayerFactory& factory) {
    // Polls the factory's count, as there is no event to wait for here. Gives up with false after
    // kWait, so a worker that hangs makes a test fail instead of stalling the run.
    auto deadline = std::chrono::steady_clock::now() + kWait;
    while (factory.workersStillRunning() > 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A script with one failing command, a queue and a factory of their own: one case of a
// table.
struct FailingRig {
    explicit FailingRig(const std::string& failing) { script.fail(failing); }
    MciScript script;
    std::shared_ptr<MessageQueue> messages = std::make_shared<MessageQueue>();
    // Only its address matters: it stands for the notify window, and the fake sender merely checks
    // that the pointer is not null.
    int windowHandle = 0;
    // Declared last because its initializer uses the members above, and so it is also destroyed
    // first, before the script its senders refer to.
    MciPlayerFactory factory{[this] { return script.makeSender(); }, messages, &windowHandle};
};

// Players made by a factory over the script; their messages land in queue.
class MediaControlTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Whatever still blocks ends now, and every worker let go must end.
        script.release();
        EXPECT_TRUE(waitForWorkers(factory));
    }

    // Lets the player go, with what it posted before.
    void letGo(std::unique_ptr<MciPlayer>& player) {
        // The order matters: the player goes first and the queue is emptied afterwards, so that
        // nothing it posted is taken for a message of the next player. A wait of 0 ends the loop
        // at the first empty take.
        player.reset();
        PostedMessage message{};
        while (queue->take(message, 0)) {
        }
    }

    // Every player gets a run number of its own, which its messages carry in lParam. The fixture
    // keeps only the latest, so next() must not be used for an older player once a newer one is
    // made.
    std::unique_ptr<MciPlayer> make() { return factory.make(++run); }
    std::unique_ptr<MciPlayer> openPlayer(const std::string& name) {
        auto player = make();
        player->open(name);
        return player;
    }

    // The next message of the run, skipping position reports unless asked for.
    PostedMessage next(bool positions = false) {
        // Position reports come at any time between the others, so by default they are dropped,
        // but their run is checked all the same. On a timeout the failure is noted and an empty
        // message returned; the test goes on and its own checks fail too.
        PostedMessage message{};
        for (;;) {
            if (!queue->take(message, kWaitMs)) {
                ADD_FAILURE() << "no message";
                return {};
            }
            EXPECT_EQ(message.lParam, intptr_t(run)) << "a message of another run";
            if (positions || message.message != WM_PLAYER_POSITION) return message;
        }
    }
    void expectOpened(bool opened) {
        PostedMessage message = next();
        EXPECT_EQ(message.message, WM_PLAYER_OPENED);
        EXPECT_EQ(message.wParam, opened ? 1u : 0u);
    }
    void expectFinished(uintptr_t reason) {
        PostedMessage message = next();
        EXPECT_EQ(message.message, WM_PLAYER_FINISHED);
        EXPECT_EQ(message.wParam, reason);
    }
    // Waits for the nth send of a command by sender 0.
    void waitForSent(const std::string& command, int n = 1) {
        // Counts all sends so far, so a command that went out before this call satisfies it at
        // once. To wait for a repeated command, pass the total expected, not the number still to
        // come.
        auto deadline = std::chrono::steady_clock::now() + kWait;
        for (;;) {
            Commands sent = script.commands();
            if (std::count(sent.begin(), sent.end(), command) >= n) return;
            if (std::chrono::steady_clock::now() >= deadline) {
                ADD_FAILURE() << "never sent: " << command;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // A CD track of a disc with trackCount tracks, trackMs long, opened.
    std::unique_ptr<MciPlayer> openCdTrack(const char* name, const char* trackCount,
                                           const char* trackMs) {
        // The answers have to be in place before the player opens, as the worker may ask for them
        // right away.
        script.answer("status sounder number of tracks wait", {{0, trackCount}});
        char text[kCdTrackTextBytes], nextText[kCdTrackTextBytes];
        // The command carries the number as the parser writes it, without leading zeros:
        // "Track07.cda" is asked for as "status sounder length track 7 wait".
        ParseCdTrackName(name, text, nextText);
        script.answer(std::string("status sounder length track ") + text + " wait",
                      {{0, trackMs}});
        auto player = openPlayer(name);
        expectOpened(true);
        return player;
    }
    // The expected side of a comparison, for a command made to fail with kFailure; shown() builds
    // the same form from the player's actual error.
    static std::string box(const char* caption) { return std::string(caption) + ": text of 296"; }
    static std::string shown(const PlaybackWorker::Error& error) {
        return error.caption + ": " + error.text;
    }

    MciScript script;
    std::shared_ptr<MessageQueue> queue = std::make_shared<MessageQueue>();
    int windowHandle = 0;
    MciPlayerFactory factory{[this] { return script.makeSender(); }, queue, &windowHandle};
    uint32_t run = 0;
};

TEST(MciMedia, CdTrackNames) {
    struct Case {
        const char* name;
        int track;
        const char* text;
        const char* next;
    };
    const Case cases[] = {
        {"Track07.cda", 7, "7", "8"},
        {"D:\\Track12.CDA", 12, "12", "13"},
        {"TRACK099.cda", 99, "99", "100"},
        {"Track1234567.cda", 1234567, "1234567", "1234568"},
        // Refused: no number, zero, too long, a successor too long, not digits (the
        // text goes into command strings), no name before the extension.
        {"Track.cda", 0, "", ""},
        {"Track00.cda", 0, "", ""},
        {"Track12345678.cda", 0, "", ""},
        {"Track9999999.cda", 0, "", ""},
        {"Track1 wait.cda", 0, "", ""},
        {"Track7\".cda", 0, "", ""},
        {".cda", 0, "", ""},
        {"cda", 0, "", ""},
    };
    for (const Case& c : cases) {
        // Filled beforehand, so that a refused name is seen to clear both texts and not just to
        // leave them alone. Seven digits are the most accepted: 1234567 passes, while 9999999 is
        // refused because its successor 10000000 has eight.
        char text[kCdTrackTextBytes] = "x", next[kCdTrackTextBytes] = "x";
        EXPECT_EQ(ParseCdTrackName(c.name, text, next), c.track) << c.name;
        EXPECT_STREQ(text, c.text) << c.name;
        EXPECT_STREQ(next, c.next) << c.name;
    }
}

TEST(MciMedia, ExtensionsDeviceTypesAndDrives) {
    struct Case {
        const char* name;
        const char* type;  // null: not media control's
        bool cd;
        const char* drive;
    };
    const Case cases[] = {
        {"C:\\a.WAV", "waveaudio", false, "C:"},
        {"song.mid", "sequencer", false, ""},
        {"song.RMI", "sequencer", false, ""},
        {"clip.avi", "avivideo", false, ""},
        {"clip.QT", "mpegvideo", false, ""},
        {"film.mpeg", "mpegvideo", false, ""},
        {"song.aiff", "mpegvideo", false, ""},
        {"plateau", "mpegvideo", false, ""},  // "AU" without a dot
        {"E:\\Track07.cda", "cdaudio", true, "E:"},
        {"\\\\?\\f:\\TRACK07.CdA", "cdaudio", true, "f:"},
        {"\\\\server\\share\\Track07.cda", "cdaudio", true, ""},
        {"1:\\Track07.cda", "cdaudio", true, ""},
        {"a.mp3", nullptr, false, ""},
        {"a.mp2", nullptr, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsMciMedia(c.name), c.type != nullptr) << c.name;
        // EXPECT_STREQ takes two null pointers as equal, so the rows for names that are not media
        // control's need no case of their own.
        EXPECT_STREQ(MciDeviceType(c.name), c.type) << c.name;
        EXPECT_EQ(IsCdTrack(c.name), c.cd) << c.name;
        // The drive column counts for CD tracks only. The drive keeps its letter case, and a share
        // or a digit before the colon gives an empty one, which opens the first drive.
        if (c.cd) {
            EXPECT_EQ(CdDriveOf(c.name), c.drive) << c.name;
        }
    }
}

// The device type is ours, not the system's extension list's.
TEST_F(MediaControlTest, OpensEachMediaWithItsDeviceType) {
    struct Case {
        const char* name;
        const char* open;
    };
    const Case cases[] = {
        {"C:\\a b.wav", "open \"C:\\a b.wav\" type waveaudio alias sounder wait"},
        {"x.MID", "open \"x.MID\" type sequencer alias sounder wait"},
        {"clip.avi", "open \"clip.avi\" type avivideo alias sounder wait"},
        {"film.mpg", "open \"film.mpg\" type mpegvideo alias sounder wait"},
    };
    script.answer("status sounder length wait", {{0, "61005"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto player = openPlayer(c.name);
        expectOpened(true);
        EXPECT_EQ(player->length(), 61005u);
        letGo(player);
        // The close is sent by the worker after the player is gone, so the list is complete only
        // once the worker has ended. No position poll appears in it, since play() was never
        // called.
        ASSERT_TRUE(waitForWorkers(factory));
        EXPECT_EQ(script.commands(script.senders() - 1),
                  (Commands{c.open, "set sounder time format ms wait", "status sounder length wait",
                            "close sounder wait"}));
    }
}

TEST_F(MediaControlTest, OpensACdTrackOnItsOwnDriveAndKnowsTheLastOne) {
    auto player = openCdTrack("E:\\Track10.cda", "12", "185000");
    EXPECT_EQ(player->length(), 185000u);
    player->play();
    // The first poll follows the play command, so once it is seen the six commands compared below
    // have all been sent.
    waitForSent(kPosition);
    Commands sent = script.commands();
    EXPECT_EQ(Commands(sent.begin(), sent.begin() + 6),
              (Commands{"open E: type cdaudio alias sounder shareable wait",
                        "status sounder number of tracks wait", "set sounder time format ms wait",
                        "status sounder length track 10 wait", "set sounder time format tmsf",
                        "play sounder from 10 to 11 notify"}));
    // Index 5 is the play command, as sender 0 is the only one so far. Its "notify" must come with
    // a window to be notified.
    EXPECT_TRUE(script.sent()[5].notify);
    letGo(player);

    // No drive in the name: the first drive, as the interface picks it. The last track
    // plays to the disc's end.
    player = openCdTrack("Track12.cda", "12", "1000");
    player->play();
    // A position report proves that the play command went out; only then is the list of the second
    // sender, number 1, read.
    next(true);
    sent = script.commands(1);
    EXPECT_EQ(sent[0], "open cdaudio alias sounder shareable wait");
    EXPECT_NE(std::find(sent.begin(), sent.end(), "play sounder from 12 notify"), sent.end());
}

TEST_F(MediaControlTest, EachFailingOpenStepHasItsCaption) {
    struct Case {
        const char* name;
        std::string failing;
        const char* caption;
        bool closes;  // the device was opened
    };
    const Case cases[] = {
        {"a.wav", "open \"a.wav\" type waveaudio alias sounder wait", caption::kOpenMedia, false},
        {"a.wav", "set sounder time format ms wait", caption::kTimeFormat, true},
        {"a.wav", "status sounder length wait", caption::kFileLength, true},
        {"Track07.cda", "open cdaudio alias sounder shareable wait", caption::kOpenAudioDevice,
         false},
        {"Track07.cda", "status sounder number of tracks wait", caption::kTrackCount, true},
        {"Track07.cda", "status sounder length track 7 wait", caption::kTrackLength, true},
        {"Track07.cda", "set sounder time format tmsf", caption::kTimeFormat, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        // A rig for each case, because a failing command stays failing in its script and the
        // sender numbers start again at 0.
        FailingRig rig(c.failing);
        auto player = rig.factory.make(1);
        player->open(c.name);
        PostedMessage message{};
        ASSERT_TRUE(rig.messages->take(message, kWaitMs));
        EXPECT_EQ(message.message, WM_PLAYER_OPENED);
        EXPECT_EQ(message.wParam, 0u);
        EXPECT_EQ(shown(player->error()), box(c.caption));
        player.reset();
        ASSERT_TRUE(waitForWorkers(rig.factory));
        // If the open itself failed there is nothing to close and it stays the last command. After
        // any later failure the device is open, and the close must come last.
        EXPECT_EQ(rig.script.commands(0).back(), c.closes ? "close sounder wait" : c.failing);
    }
}

// A quote would end the quoted name and let the rest of the name speak as the command;
// a track number that does not fit is refused the same way, before any command.
TEST_F(MediaControlTest, RefusesNamesThatWouldChangeTheCommand) {
    const char* names[] = {"C:\\x.wav\" alias other wait type waveaudio \"y.wav",
                           "Track12345678.cda", "Track1 wait.cda"};
    const char* captions[] = {caption::kOpenMedia, caption::kOpenAudioDevice,
                              caption::kOpenAudioDevice};
    for (int i = 0; i < 3; ++i) {
        auto player = openPlayer(names[i]);
        expectOpened(false);
        // The script never sets 275. The code comes from the player, which refuses the name itself
        // and asks the sender only for the text.
        EXPECT_EQ(shown(player->error()), std::string(captions[i]) + ": text of 275");
    }
    // Covers the senders of all three players: not even an open was tried.
    EXPECT_TRUE(script.sent().empty());
}

// Media control has a limit of its own on names, which the file calls do not: its box
// says so.
TEST_F(MediaControlTest, ANameTooLongForMediaControlIsNamedAsSuch) {
    std::string longest = "C:\\" + std::string(252, 'x') + ".wav";  // 259 units
    // One character more than the longest name that fits: 3 for "C:\", 253 and 4 for ".wav" make
    // 260, where the name above has 259.
    std::string tooLong = "C:\\" + std::string(253, 'x') + ".wav";
    auto fits = openPlayer(longest);
    expectOpened(true);
    letGo(fits);
    ASSERT_TRUE(waitForWorkers(factory));
    auto player = openPlayer(tooLong);
    expectOpened(false);
    // rfind with position 0 tests for a prefix, so the text may go on after the start of the name.
    EXPECT_EQ(player->error().text.rfind("The file name is too long for media control:\nC:\\x", 0),
              0u);
    EXPECT_EQ(player->error().caption, caption::kOpenMedia);
}

TEST_F(MediaControlTest, PlaysReportsSeeksAndStops) {
    // The reply to an open is the device's number, which later notifications are matched against.
    script.answer("open \"a.wav\" type waveaudio alias sounder wait", {{0, "3"}});
    script.answer(kPosition, {{0, "1500"}, {0, "2500"}});
    auto player = openPlayer("a.wav");
    expectOpened(true);
    // The three are the open, the time format and the length. The player waits in the opened state
    // until play() is called.
    EXPECT_TRUE(script.commands().size() == 3u) << "nothing plays before play()";
    player->play();
    PostedMessage message = next(true);
    EXPECT_EQ(message.message, WM_PLAYER_POSITION);
    EXPECT_EQ(message.wParam, 1500u);
    player->seek(2500, 4);
    // More polls may have been answered with 2500 before the seek was carried out; next() skips
    // them on the way to the seek's own message.
    message = next();
    EXPECT_EQ(message.message, WM_PLAYER_SEEKDONE);
    EXPECT_EQ(message.wParam, 4u);
    message = next(true);
    EXPECT_EQ(message.message, WM_PLAYER_POSITION);
    EXPECT_EQ(message.wParam, 2500u);
    player.reset();
    ASSERT_TRUE(waitForWorkers(factory));
    Commands sent = script.commands(0);
    // What is left has a fixed order. The stop before the seek goes without "wait", while the one
    // before the close has it.
    sent.erase(std::remove(sent.begin(), sent.end(), kPosition), sent.end());
    EXPECT_EQ(sent, (Commands{"open \"a.wav\" type waveaudio alias sounder wait",
                              "set sounder time format ms wait", "status sounder length wait",
                              "play sounder notify", "stop sounder", "seek sounder to 2500 wait",
                              "play sounder notify", "stop sounder wait", "close sounder wait"}));
}

// The player's volume reaches the device while it plays (and paused); a device that
// has no volume refuses it, and plays on.
TEST_F(MediaControlTest, TheVolumeReachesTheDeviceAndARefusalChangesNothing) {
    // The device counts volume in thousandths, the player in hundredths: 50 is sent as 500 and 80
    // as 800.
    script.fail("setaudio sounder volume to 500");
    auto player = openPlayer("a.avi");
    expectOpened(true);
    player->play();
    waitForSent("play sounder notify");
    player->setVolume(50);
    waitForSent("setaudio sounder volume to 500");
    player->pause();
    waitForSent("pause sounder");
    player->setVolume(80);
    waitForSent("setaudio sounder volume to 800");
    player.reset();
    ASSERT_TRUE(waitForWorkers(factory));
    Commands sent = script.commands(0);
    // Exactly one send shows that the refused volume is not tried again, although the play went on
    // and later commands followed.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "setaudio sounder volume to 500"), 1);
    EXPECT_EQ(sent.back(), "close sounder wait");
}

// Wave audio resumes; the sequencer has no resume and plays on from where it paused;
// a CD track plays on to the next track; a device stopped by a seek while paused plays.
TEST_F(MediaControlTest, ResumesEachDeviceAsItCan) {
    struct Case {
        const char* name;
        bool resumeFails;
        bool seekWhilePaused;
        Commands afterPause;
    };
    const Case cases[] = {
        {"a.wav", false, false, {"resume sounder"}},
        {"a.mid", true, false, {"resume sounder", "play sounder notify"}},
        {"a.mid", false, true, {"play sounder notify"}},
        {"Track07.cda", false, false, {"play sounder to 8 notify"}},
    };
    script.answer("status sounder number of tracks wait", {{0, "9"}});
    script.answer("status sounder length track 7 wait", {{0, "100000"}});
    script.answer(kPosition, {{0, "07:00:00:00"}});
    int sender = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one script, so the refusal set for the second case must be taken back
        // for the third; the empty list does that.
        if (c.resumeFails)
            script.fail("resume sounder");
        else
            script.answer("resume sounder", {});
        auto player = openPlayer(c.name);
        expectOpened(true);
        player->play();
        player->pause();
        if (c.seekWhilePaused) {
            player->seek(700, 1);
            EXPECT_EQ(next().message, WM_PLAYER_SEEKDONE);
        }
        // Done by hand because waitForSent looks only at sender 0, and each case here has a sender
        // of its own.
        auto paused = [&] {
            Commands sent = script.commands(sender);
            return std::find(sent.begin(), sent.end(), "pause sounder") != sent.end();
        };
        auto deadline = std::chrono::steady_clock::now() + kWait;
        while (!paused() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(paused());
        PostedMessage stale{};
        // Empties the queue of reports from before the pause. Otherwise the wait after resume()
        // could end on an old one, before the device was told to play.
        while (queue->take(stale, 0)) {
        }
        size_t pausedAt = script.commands(sender).size();
        player->resume();
        next(true);  // polls again once playing
        Commands sent = script.commands(sender);
        // Only what was sent after the pause, and in the third case after the seek, belongs to the
        // resume. Everything before pausedAt is cut off and the polls are removed.
        Commands after(sent.begin() + pausedAt, sent.end());
        after.erase(std::remove(after.begin(), after.end(), kPosition), after.end());
        EXPECT_EQ(after, c.afterPause);
        letGo(player);
        ++sender;
    }
}

// Every failure ends the play with its message and its box, and the device is closed.
TEST_F(MediaControlTest, FailuresEndThePlay) {
    struct Case {
        std::string failing;
        const char* caption;
        bool seek;
        bool pause;
    };
    const Case cases[] = {
        {"play sounder notify", caption::kPlay, false, false},
        {kPosition, caption::kPosition, false, false},
        {"stop sounder", caption::kStopBeforeSeek, true, false},
        {"seek sounder to 500 wait", caption::kSeek, true, false},
        {"pause sounder", caption::kPause, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        FailingRig rig(c.failing);
        auto player = rig.factory.make(1);
        player->open("a.wav");
        // The requests are made without waiting for the open to finish, so they queue up behind
        // it. The loop below passes over the opened message and any position reports.
        player->play();
        if (c.seek) player->seek(500, 1);
        if (c.pause) player->pause();
        PostedMessage message{};
        do {
            ASSERT_TRUE(rig.messages->take(message, kWaitMs));
            // A failed stop or seek must not be reported as done, so no such message may come
            // before the one that ends the play.
            EXPECT_NE(message.message, WM_PLAYER_SEEKDONE);
        } while (message.message != WM_PLAYER_FINISHED);
        EXPECT_EQ(message.wParam, kFinishedError);
        EXPECT_EQ(shown(player->error()), box(c.caption));
        player.reset();
        ASSERT_TRUE(waitForWorkers(rig.factory));
        EXPECT_EQ(rig.script.commands(0).back(), "close sounder wait");
    }
}

TEST_F(MediaControlTest, CdTrackPositionsAndEnds) {
    struct Case {
        const char* what;
        const char* trackCount;
        const char* reply;
        uintptr_t posted;
        bool ends;
    };
    const Case cases[] = {
        {"inside the track", "9", "07:01:01:00", 61000, false},
        {"frames in 75ths", "9", "7:00:02:74", 2986, false},
        {"in the next track", "9", "08:00:00:00", 100000, true},
        {"within 100 ms", "9", "07:01:39:68", 99906, true},
        {"last track: 200 ms", "7", "07:01:39:60", 99800, true},
        {"last track: not yet", "7", "07:01:39:59", 99786, false},
        {"not a position", "9", "garbage", 100000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script.answer(kPosition, {{0, c.reply}});
        auto player = openCdTrack("Track07.cda", c.trackCount, "100000");
        player->play();
        PostedMessage message = next(true);
        EXPECT_EQ(message.message, WM_PLAYER_POSITION);
        // The reply reads track:minutes:seconds:frames, with 75 frames to a second, rounded down.
        // 07:01:39:68 is 99000 + 68 * 1000 / 75 = 99906, 94 ms before the end. In the last track
        // frame 60 gives 99800 and ends the play, frame 59 gives 99786 and does not. Another track
        // or an unreadable reply is posted as the full length.
        EXPECT_EQ(message.wParam, c.posted);
        if (c.ends) {
            expectFinished(kFinishedAtEnd);
            Commands sent = script.commands(script.senders() - 1);
            auto lastPoll = std::find(sent.rbegin(), sent.rend(), kPosition);
            // The search runs backwards, so the element before lastPoll is the command sent right
            // after that poll. It exists only if the poll is not the very last command, which the
            // second half checks.
            ASSERT_TRUE(lastPoll != sent.rend() && lastPoll != sent.rbegin());
            EXPECT_EQ(*(lastPoll - 1), "stop sounder");
        }
        letGo(player);
    }
}

TEST_F(MediaControlTest, CdTrackSeekTargets) {
    struct Case {
        const char* trackCount;
        int32_t target;
        const char* command;
    };
    const Case cases[] = {
        {"9", 61005, "seek sounder to 7:01:01:00 wait"},
        {"9", 999, "seek sounder to 7:00:00:74 wait"},
        {"9", 200000, "seek sounder to 7:02:59:67 wait"},  // lowered to 179900
        {"7", 200000, "seek sounder to 7:02:59:60 wait"},  // last track: 179800
    };
    script.answer(kPosition, {{0, "07:00:00:00"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        auto player = openCdTrack("Track07.cda", c.trackCount, "180000");
        player->play();
        // The target becomes minutes, seconds and frames, rounded down: 999 ms is frame 999 * 75 /
        // 1000 = 74. A target beyond the track is first lowered to just before its end, 100 ms, or
        // 200 ms in the last track: 179900 leaves 900 ms, frame 67, and 179800 leaves 800 ms,
        // frame 60.
        player->seek(c.target, 1);
        EXPECT_EQ(next().message, WM_PLAYER_SEEKDONE);
        Commands sent = script.commands(script.senders() - 1);
        auto seek = std::find(sent.begin(), sent.end(), c.command);
        ASSERT_NE(seek, sent.end());
        EXPECT_EQ(*(seek - 1), "stop sounder");
        // Compared as a std::string because trackCount is a char pointer. The last track has no
        // next one to stop at, so its play command names no end.
        EXPECT_EQ(*(seek + 1), c.trackCount == std::string("7") ? "play sounder notify"
                                                                 : "play sounder to 8 notify");
        letGo(player);
    }
}

// The interface notifies every play, replaced and stopped ones too: only a successful
// end of this device, once the device has indeed stopped, ends the play.
TEST_F(MediaControlTest, OnlyTheEndOfThePlayUnderWayCounts) {
    // The device's number is 2, so only notifications that carry 2 as their second argument can be
    // meant for this play.
    script.answer("open \"a.wav\" type waveaudio alias sounder wait", {{0, "2"}});
    script.answer("status sounder mode wait", {{0, "playing"}, {0, "stopped"}});
    auto player = openPlayer("a.wav");
    expectOpened(true);
    player->play();
    player->mediaNotified(2, 2);  // superseded
    player->mediaNotified(kMciNotifySuccessful, 5);  // another device
    player->mediaNotified(kMciNotifySuccessful, 2);  // the device says: playing
    // The first question must be out before the next notification is made, so that the second one
    // gets the answer "stopped".
    waitForSent("status sounder mode wait");
    player->mediaNotified(kMciNotifySuccessful, 2);  // asked on the worker
    expectFinished(kFinishedAtEnd);
    Commands sent = script.commands();
    // One question for each of the two successful notifications of this device. The superseded one
    // and the one of another device were dropped without asking.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "status sounder mode wait"), 2);
}

// A worker stuck in a command is let go at once; the next media gets a sender, a
// device alias and a thread of its own, and the stuck one never posts again.
TEST_F(MediaControlTest, AWorkerThatNeverAnswersIsLetGo) {
    // With any longer wait the second player would first hold back for the device of the stuck
    // one, which does not close until the release.
    factory.setEarlierDeviceWaitMs(0);
    script.block(0, kPosition);
    auto stuck = openPlayer("a.wav");
    expectOpened(true);
    stuck->play();
    ASSERT_TRUE(script.waitUntilHeld());
    // Both requests arrive while the worker is held in its poll, so neither can be carried out
    // before the player is let go.
    stuck->pause();
    stuck->seek(100, 1);
    stuck.reset();  // must not wait for the blocked command

    auto player = openPlayer("b.wav");
    expectOpened(true);
    EXPECT_EQ(script.senders(), 2);
    // The first device still holds the alias "sounder", so the second must open under another
    // name.
    EXPECT_EQ(script.commands(1)[0], "open \"b.wav\" type waveaudio alias sounder2 wait");
    player->play();
    PostedMessage message = next(true);
    EXPECT_EQ(message.message, WM_PLAYER_POSITION);
    // Only workers whose player is gone are counted: the stuck one, but not the one that is
    // playing "b.wav".
    EXPECT_EQ(factory.workersStillRunning(), 1u);
    EXPECT_FALSE(platform::threadsEndWithin(20));  // the exit gives up on a stuck one

    script.release();
    EXPECT_TRUE(waitForWorkers(factory));
    Commands first = script.commands(0);
    EXPECT_EQ(first.back(), "close sounder wait");
    // The pause was still waiting when the player went away. Letting go overrides such requests,
    // so once released the worker closes the device without it.
    EXPECT_EQ(std::count(first.begin(), first.end(), "pause sounder"), 0) << "stopped instead";
    player.reset();
    while (queue->take(message, 0)) EXPECT_EQ(message.lParam, intptr_t(run));
}

// Wave and MIDI files open only once: the next media waits for the last one's close.
TEST_F(MediaControlTest, TheNextMediaOpensOnceTheLastHasClosed) {
    // Long enough for the second open to wait until the release below, as opposed to the test
    // above, where the wait is switched off.
    factory.setEarlierDeviceWaitMs(kWaitMs);
    script.block(0, "close sounder wait");
    auto first = openPlayer("a.mid");
    expectOpened(true);
    first.reset();
    // From here on the first device is surely not closed yet, so the second player is made while
    // its file is still in use.
    ASSERT_TRUE(script.waitUntilHeld());
    auto second = openPlayer("a.mid");
    script.release();
    expectOpened(true);
    std::vector<MciScript::Sent> sent = script.sent();
    auto close = std::find_if(sent.begin(), sent.end(), [](const MciScript::Sent& s) {
        return s.command == "close sounder wait";
    });
    // The first command of the second sender is its open. Positions in the common list show the
    // order between the two workers.
    auto open = std::find_if(sent.begin(), sent.end(),
                             [](const MciScript::Sent& s) { return s.sender == 1; });
    ASSERT_NE(open, sent.end());
    EXPECT_LT(close - sent.begin(), open - sent.begin());
    // The alias is "sounder" again, not "sounder2", because the first device had closed and given
    // it back.
    EXPECT_EQ(open->command, "open \"a.mid\" type sequencer alias sounder wait");
}

}  // namespace
