// SPDX-License-Identifier: MIT
#include "player/media_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <deque>
#include <functional>
#include <map>

#include "platform/message_box.h"
#include "platform/mutex.h"
#include "platform/thread.h"
#include "player/mci_media.h"
#include "player/mci_messages.h"
#include "player/mci_player.h"
#include "player/message_queue.h"
#include "player/player_messages.h"

namespace {

namespace caption = mci_messages;

constexpr uint32_t kFailure = 296;  // any code: the fake's text names it
constexpr uint32_t kWaitMs = 10000;

// Records the commands and answers each with what the test set for it (the last answer
// set repeats). onSend runs first, on the sending thread, as the command goes out.
class FakeMciSender : public MciSender {
public:
    struct Answer {
        uint32_t code;
        std::string reply;
    };

    void answer(const std::string& command, std::vector<Answer> answers) {
        platform::MutexLock lock(mutex_);
        answers_[command].assign(answers.begin(), answers.end());
    }
    void fail(const std::string& command) { answer(command, {{kFailure, ""}}); }

    uint32_t send(const std::string& command, char* reply, size_t replyBytes,
                  void* notifyWindow) override {
        if (onSend) onSend(command);
        platform::MutexLock lock(mutex_);
        sent_.push_back(command);
        notified_.push_back(notifyWindow != nullptr);
        Answer answer{0, ""};
        auto found = answers_.find(command);
        if (found != answers_.end() && !found->second.empty()) {
            answer = found->second.front();
            if (found->second.size() > 1) found->second.pop_front();
        }
        // Writes the whole buffer when the reply is that long: no NUL of its own.
        if (reply)
            std::memcpy(reply, answer.reply.c_str(), std::min(replyBytes, answer.reply.size() + 1));
        return answer.code;
    }
    std::string errorText(uint32_t code) override { return "text of " + std::to_string(code); }

    std::vector<std::string> sent() {
        platform::MutexLock lock(mutex_);
        return sent_;
    }
    std::vector<bool> notified() {
        platform::MutexLock lock(mutex_);
        return notified_;
    }

    std::function<void(const std::string&)> onSend;

private:
    platform::Mutex mutex_;
    std::map<std::string, std::deque<Answer>> answers_;
    std::vector<std::string> sent_;
    std::vector<bool> notified_;
};

using Commands = std::vector<std::string>;
using Message = std::pair<uint32_t, uintptr_t>;

// A control block over the fake, with its boxes and the thread's messages recorded.
class MediaControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        control.sender = &sender;
        control.window = &queue;
        control.windowHandle = &windowHandle;
        platform::setMessageBoxHandler([this](const platform::MessageBoxRequest& box) {
            platform::MutexLock lock(boxMutex);
            EXPECT_EQ(box.owner, &windowHandle);
            EXPECT_EQ(box.flags, unsigned(platform::kBoxIconWarning));
            boxes.push_back(box.caption + ": " + box.text);
            return int(platform::kAnswerOk);
        });
    }
    void TearDown() override { platform::setMessageBoxHandler(nullptr); }

    bool open(const char* name) { return OpenMciMedia(control, name, length); }

    // A CD track of a disc with trackCount tracks, trackMs long, opened.
    void openCdTrack(const char* name, const char* trackCount, const char* trackMs) {
        sender.answer("open cdaudio alias sounder shareable wait", {{0, "3"}});
        sender.answer("status sounder number of tracks wait", {{0, trackCount}});
        char text[kCdTrackTextBytes], next[kCdTrackTextBytes];
        ParseCdTrackName(name, text, next);
        sender.answer(std::string("status sounder length track ") + text + " wait", {{0, trackMs}});
        ASSERT_TRUE(open(name));
    }

    // Runs the thread to its end; the commands it sent from its first play on.
    Commands runThread() {
        size_t before = sender.sent().size();
        platform::Thread thread;
        EXPECT_TRUE(thread.start(MciThreadMain, &control));
        EXPECT_TRUE(thread.waitFor(kWaitMs));
        exitCode = thread.exitCode();
        PostedMessage message{};
        while (queue.take(message, 0)) {
            messages.push_back({message.message, message.wParam});
            if (message.message == kMciNotifyMessage) notifyDevice = message.lParam;
        }
        Commands all = sender.sent();
        return Commands(all.begin() + before, all.end());
    }

    // After the nth position poll (from 1), sets what the shell would under the mutex
    // (the thread holds it while it polls).
    void onPoll(int n, std::function<void()> action) {
        auto polls = std::make_shared<int>(0);
        sender.onSend = [=](const std::string& command) {
            if (command == "status sounder position wait" && ++*polls == n) action();
        };
    }
    void stopAfterPoll(int n) {
        onPoll(n, [this] { control.stopRequest = true; });
    }

    FakeMciSender sender;
    MessageQueue queue;
    MciControl control;
    int windowHandle = 0;
    uint32_t length = 0;
    platform::Mutex boxMutex;
    std::vector<std::string> boxes;
    int exitCode = 99;
    std::vector<Message> messages;
    intptr_t notifyDevice = -1;
};

Message position(uintptr_t ms) { return {WM_PLAYER_POSITION, ms}; }
const Message kTrackEnd = {kMciNotifyMessage, kMciNotifySuccessful};
std::string box(const char* caption) { return std::string(caption) + ": text of 296"; }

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
        char text[kCdTrackTextBytes] = "x", next[kCdTrackTextBytes] = "x";
        EXPECT_EQ(ParseCdTrackName(c.name, text, next), c.track) << c.name;
        EXPECT_STREQ(text, c.text) << c.name;
        EXPECT_STREQ(next, c.next) << c.name;
    }
}

TEST(MciMedia, ExtensionsAndCdTracks) {
    struct Case {
        const char* name;
        bool mci, cd;
    };
    const Case cases[] = {
        {"clip.QT", true, false},  {"film.mpeg", true, false}, {"a.mp3", false, false},
        {"plateau", true, false},  {"x.au", true, false},      {"Track07.cda", true, true},
        {"TRACK07.CdA", true, true}, {"song.aiff", true, false}, {"a.mp2", false, false},
        {"cda", true, true},       {"da", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsMciMedia(c.name), c.mci) << c.name;
        EXPECT_EQ(IsCdTrack(c.name), c.cd) << c.name;
    }
}

TEST_F(MediaControlTest, OpensAFileInMilliseconds) {
    sender.answer("open \"C:\\a b.wav\" alias sounder wait", {{0, "4"}});
    sender.answer("status sounder length wait", {{0, "61005"}});
    control.stopRequest = control.seekRequest = control.resumePlay = true;
    ASSERT_TRUE(open("C:\\a b.wav"));
    EXPECT_EQ(sender.sent(), (Commands{"open \"C:\\a b.wav\" alias sounder wait",
                                       "set sounder time format ms wait",
                                       "status sounder length wait"}));
    EXPECT_EQ(length, 61005u);
    EXPECT_EQ(control.deviceId, 4u);
    EXPECT_FALSE(control.isCdTrack || control.stopRequest || control.seekRequest ||
                 control.resumePlay);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MediaControlTest, OpensACdTrackAndKnowsTheLastOne) {
    openCdTrack("D:\\Track10.cda", "12", "185000");
    EXPECT_EQ(sender.sent(), (Commands{"open cdaudio alias sounder shareable wait",
                                       "status sounder number of tracks wait",
                                       "set sounder time format ms wait",
                                       "status sounder length track 10 wait",
                                       "set sounder time format tmsf"}));
    EXPECT_EQ(length, 185000u);
    EXPECT_EQ(control.trackLength, 185000);
    EXPECT_TRUE(control.isCdTrack);
    EXPECT_FALSE(control.isLastTrack);
    EXPECT_STREQ(control.trackText, "10");
    EXPECT_STREQ(control.nextTrackText, "11");
    ASSERT_TRUE(SendMciPlay(control, true));
    EXPECT_EQ(sender.sent().back(), "play sounder from 10 to 11 notify");
    EXPECT_TRUE(sender.notified().back());

    openCdTrack("D:\\Track12.cda", "12", "1000");
    EXPECT_TRUE(control.isLastTrack);
    ASSERT_TRUE(SendMciPlay(control, true));
    EXPECT_EQ(sender.sent().back(), "play sounder from 12 notify");
}

TEST_F(MediaControlTest, EachFailingOpenStepHasItsCaption) {
    struct Case {
        const char* name;
        std::string failing;
        const char* caption;
    };
    const Case cases[] = {
        {"a.wav", "open \"a.wav\" alias sounder wait", caption::kOpenMedia},
        {"a.wav", "set sounder time format ms wait", caption::kTimeFormat},
        {"a.wav", "status sounder length wait", caption::kFileLength},
        {"Track07.cda", "open cdaudio alias sounder shareable wait", caption::kOpenAudioDevice},
        {"Track07.cda", "status sounder number of tracks wait", caption::kTrackCount},
        {"Track07.cda", "set sounder time format ms wait", caption::kTimeFormat},
        {"Track07.cda", "status sounder length track 7 wait", caption::kTrackLength},
        {"Track07.cda", "set sounder time format tmsf", caption::kTimeFormat},
    };
    for (const Case& c : cases) {
        FakeMciSender fresh;
        control.sender = &fresh;
        boxes.clear();
        fresh.fail(c.failing);
        EXPECT_FALSE(open(c.name)) << c.failing;
        EXPECT_EQ(fresh.sent().back(), c.failing);
        EXPECT_EQ(boxes, std::vector<std::string>{box(c.caption)}) << c.failing;
    }
}

// A quote would end the quoted name and let the rest of the name speak as the command;
// a track number that does not fit is refused the same way, before any command.
TEST_F(MediaControlTest, RefusesNamesThatWouldChangeTheCommand) {
    EXPECT_FALSE(open("C:\\x.wav\" alias other wait type waveaudio \"y.wav"));
    EXPECT_FALSE(open("Track12345678.cda"));
    EXPECT_FALSE(open("Track1 wait.cda"));
    EXPECT_TRUE(sender.sent().empty());
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         std::string(caption::kOpenMedia) + ": text of 275",
                         std::string(caption::kOpenAudioDevice) + ": text of 275",
                         std::string(caption::kOpenAudioDevice) + ": text of 275"}));
}

TEST_F(MediaControlTest, RepliesAreReadSafely) {
    // Not a number: 0. A reply that fills the whole buffer: cut at its end.
    sender.answer("status sounder length wait", {{0, "about a minute"}});
    ASSERT_TRUE(open("a.wav"));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(control.deviceId, 0u);
    sender.answer("status sounder length wait", {{0, std::string(3000, '9')}});
    ASSERT_TRUE(open("a.wav"));
    EXPECT_EQ(length, uint32_t(INT32_MAX));
}

TEST_F(MediaControlTest, AFailedPlayIsShownExceptForACdTrack) {
    sender.fail("play sounder notify");
    ASSERT_TRUE(open("a.wav"));
    EXPECT_FALSE(SendMciPlay(control, true));
    EXPECT_EQ(boxes, std::vector<std::string>{box(caption::kPlay)});

    boxes.clear();
    sender.fail("play sounder from 7 to 8 notify");
    openCdTrack("Track07.cda", "9", "100000");
    EXPECT_TRUE(SendMciPlay(control, true));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MediaControlTest, ThreadReportsSeeksAndStops) {
    sender.answer("status sounder position wait", {{0, "1500"}, {0, "2500"}});
    ASSERT_TRUE(open("a.wav"));
    control.resumePlay = true;
    onPoll(1, [this] {
        control.seekTarget = 2500;
        control.seekNumber = 4;
        control.seekRequest = true;
    });
    auto afterSeek = sender.onSend;
    auto polls = std::make_shared<int>(0);
    sender.onSend = [=](const std::string& command) {
        afterSeek(command);
        if (command == "status sounder position wait" && ++*polls == 2) control.stopRequest = true;
    };
    EXPECT_EQ(runThread(), (Commands{"play sounder notify", "status sounder position wait",
                                     "stop sounder", "seek sounder to 2500 wait",
                                     "play sounder notify", "status sounder position wait",
                                     "stop sounder wait"}));
    EXPECT_EQ(messages, (std::vector<Message>{position(1500), {WM_PLAYER_SEEKDONE, 4},
                                              position(2500)}));
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(control.finished);
    EXPECT_FALSE(control.seekRequest);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MediaControlTest, CdTrackPositionsAndEnds) {
    struct Case {
        const char* what;
        const char* trackCount;
        const char* reply;
        int32_t trackLength;
        Message posted;
        bool ends;
    };
    const Case cases[] = {
        {"inside the track", "9", "07:01:01:00", 100000, position(61000), false},
        {"frames in 75ths", "9", "7:00:02:74", 100000, position(2986), false},
        {"in the next track", "9", "08:00:00:00", 100000, position(100000), true},
        {"within 100 ms", "9", "07:01:39:68", 100000, position(99906), true},
        {"last track: 200 ms", "7", "07:01:39:60", 100000, position(99800), true},
        {"last track: not yet", "7", "07:01:39:59", 100000, position(99786), false},
        {"not a position", "9", "garbage", 100000, position(100000), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        openCdTrack("Track07.cda", c.trackCount, std::to_string(c.trackLength).c_str());
        sender.answer("status sounder position wait", {{0, c.reply}});
        stopAfterPoll(1);
        Commands sent = runThread();
        ASSERT_GE(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.posted);
        EXPECT_EQ(exitCode, 0);
        if (c.ends) {
            EXPECT_EQ(sent.back(), "stop sounder");
            EXPECT_EQ(messages, (std::vector<Message>{c.posted, kTrackEnd}));
            EXPECT_EQ(notifyDevice, 3);
            EXPECT_FALSE(control.finished);
        } else {
            EXPECT_EQ(sent.back(), "stop sounder wait");
            EXPECT_TRUE(control.finished);
        }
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        openCdTrack("Track07.cda", c.trackCount, "180000");
        sender.answer("status sounder position wait", {{0, "07:00:00:00"}});
        control.seekTarget = c.target;
        control.seekRequest = control.resumePlay = true;
        stopAfterPoll(2);
        Commands sent = runThread();
        ASSERT_GE(sent.size(), 5u);
        EXPECT_EQ(sent[2], "stop sounder");
        EXPECT_EQ(sent[3], c.command);
        EXPECT_EQ(sent[4], c.trackCount == std::string("7") ? "play sounder notify"
                                                             : "play sounder to 8 notify");
    }
}

TEST_F(MediaControlTest, ThreadErrorsAreShownAndEndIt) {
    struct Case {
        std::string failing;
        const char* caption;
        bool seek;
        int exitCode;
    };
    const Case cases[] = {
        {"play sounder notify", caption::kPlay, false, -1},
        {"status sounder position wait", caption::kPosition, false, -1},
        {"stop sounder", caption::kStopBeforeSeek, true, -1},
        {"seek sounder to 500 wait", caption::kSeek, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        FakeMciSender fresh;
        control.sender = &fresh;
        boxes.clear();
        messages.clear();
        ASSERT_TRUE(open("a.wav"));
        fresh.answer("status sounder position wait", {{0, "100"}});
        fresh.fail(c.failing);
        control.seekTarget = 500;
        control.seekRequest = c.seek;
        control.resumePlay = true;
        platform::Thread thread;
        ASSERT_TRUE(thread.start(MciThreadMain, &control));
        ASSERT_TRUE(thread.waitFor(kWaitMs));
        EXPECT_EQ(thread.exitCode(), c.exitCode);
        EXPECT_EQ(fresh.sent().back(), c.failing);
        EXPECT_EQ(boxes, std::vector<std::string>{box(c.caption)});
        PostedMessage message{};
        while (queue.take(message, 0)) EXPECT_NE(message.message, WM_PLAYER_SEEKDONE);
    }
}

TEST_F(MediaControlTest, AFailedStopAtTheEndOfATrackIsShown) {
    openCdTrack("Track07.cda", "9", "1000");
    sender.answer("status sounder position wait", {{0, "08:00:00:00"}});
    sender.fail("stop sounder");
    runThread();
    EXPECT_EQ(exitCode, -1);
    EXPECT_EQ(boxes, std::vector<std::string>{box(caption::kStopAtEnd)});
    EXPECT_EQ(messages, (std::vector<Message>{position(1000)}));
}

// The shell's side: pause holds the mutex, and stopping then lets the thread stop the
// device itself before the device is closed.
TEST_F(MediaControlTest, StopWhilePausedThenClose) {
    MciPlayer player(sender);
    sender.answer("open \"a.wav\" alias sounder wait", {{0, "2"}});
    uint32_t openedLength = 0;
    ASSERT_TRUE(player.open("a.wav", &queue, &windowHandle, openedLength));
    player.start();
    PostedMessage message{};
    ASSERT_TRUE(queue.take(message, kWaitMs));  // it plays and polls, as this run
    EXPECT_EQ(message.message, WM_PLAYER_POSITION);
    EXPECT_TRUE(player.control().isCurrentRun(message.lParam));
    player.control().mutex.lock();
    ASSERT_TRUE(player.pause());
    player.stop(true);
    Commands sent = sender.sent();
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(std::find(sent.begin(), sent.end(), "pause sounder") + 1,
              std::find(sent.begin(), sent.end(), "stop sounder wait"));
    EXPECT_EQ(sent.back(), "close sounder wait");
    EXPECT_TRUE(player.control().finished);
    EXPECT_FALSE(player.running());
    EXPECT_FALSE(player.control().isCurrentRun(message.lParam)) << "its messages are stale now";
    EXPECT_TRUE(boxes.empty());
}

// The thread does not show it: the shell waits for the thread, so the box comes after.
TEST_F(MediaControlTest, AFailedStopIsShownOnceTheThreadHasEnded) {
    MciPlayer player(sender);
    uint32_t openedLength = 0;
    ASSERT_TRUE(player.open("a.wav", &queue, &windowHandle, openedLength));
    sender.fail("stop sounder wait");
    sender.onSend = [&](const std::string& command) {
        platform::MutexLock lock(boxMutex);
        EXPECT_TRUE(boxes.empty()) << command;
    };
    player.start();
    player.stop(false);
    EXPECT_TRUE(player.control().finished);
    EXPECT_EQ(boxes, std::vector<std::string>{box(caption::kStop)});
}

TEST_F(MediaControlTest, OnlyTheEndOfThePlayUnderWayCounts) {
    MciPlayer player(sender);
    sender.answer("open \"a.wav\" alias sounder wait", {{0, "2"}});
    uint32_t openedLength = 0;
    ASSERT_TRUE(player.open("a.wav", &queue, &windowHandle, openedLength));
    EXPECT_FALSE(player.endsPlay(kMciNotifySuccessful, 2)) << "no thread yet";
    player.start();
    sender.answer("status sounder mode wait", {{0, "playing"}, {0, "stopped"}});
    EXPECT_FALSE(player.endsPlay(kMciNotifySuccessful, 2)) << "an earlier play's";
    EXPECT_FALSE(player.endsPlay(2, 2)) << "superseded";
    EXPECT_FALSE(player.endsPlay(4, 2)) << "aborted";
    EXPECT_FALSE(player.endsPlay(kMciNotifySuccessful, 5)) << "another device";
    EXPECT_TRUE(player.endsPlay(kMciNotifySuccessful, 2));
    player.stop(false);
    EXPECT_FALSE(player.endsPlay(kMciNotifySuccessful, 2)) << "after the stop";
    // Resuming keeps the first play's notification for a file; a CD track plays on.
    player.control().mutex.lock();
    player.resume();
    player.control().mutex.unlock();
    EXPECT_EQ(sender.sent().back(), "resume sounder");
}

}  // namespace
