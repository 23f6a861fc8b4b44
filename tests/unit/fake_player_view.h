// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "player/message_queue.h"
#include "player/playback_worker.h"
#include "shell/player_view.h"
#include "shell/recent_list.h"

// The window as the player sees it, with a clock of its own: work asked for later runs
// when the test lets the loop run, and work asked for after a delay only once the clock
// has been moved on that far.
class FakePlayerView : public PlayerView {
public:
    struct Box {
        std::string text;
        std::string caption;
    };

    void setTitle(const std::string& text) override { title = text; }
    void setStatus(StatusPart part, const char* text) override { status[part] = text; }
    void enableCommand(Command command, bool enabled) override { enabledCommands[command] = enabled; }
    void checkCommand(Command command, bool checked) override { checkedCommands[command] = checked; }
    int barPosition() const override { return bar; }
    void setBarPosition(int position) override { bar = position; }
    void prepareBar(uint32_t length, uint32_t) override {
        barLength = length;
        bar = 0;
        barEnabled = true;
    }
    void setBarRange(uint32_t length, uint32_t) override { barLength = length; }
    void disableBar() override {
        bar = 0;
        barEnabled = false;
    }
    void useMedia(MediaUse use, const std::string& name) override {
        mediaUse = use;
        playingName = name;
    }
    void showRecent(RecentList&) override {}
    void showProgress(Progress shown, uint32_t position, uint32_t length) override {
        progress = shown;
        progressAt = {position, length};
    }
    void showFailure(bool shown) override { failureShown = shown; }
    // A box is modal: onBox runs while it is up, as the message loop would. A question
    // is answered answerYes.
    bool showBox(const std::string& text, const std::string& caption, BoxIcon icon) override {
        boxes.push_back({text, caption});
        ++boxesUp;
        if (onBox) onBox(boxes.back());
        --boxesUp;
        return icon != BoxIcon::kQuestion || answerYes;
    }
    void runLater(Later what, uint32_t delayMs) override { later.push_back({what, now + delayMs}); }
    void close() override { closed = true; }
    // Each list read is given the queue once.
    std::shared_ptr<platform::MessageTarget> messageTarget() override {
        ++readsStarted;
        return messages;
    }

    bool enabled(Command command) { return enabledCommands[command]; }
    const std::string& state() { return status[StatusPart::kState]; }

    // Runs what is due until nothing more is; run is the player's runLater.
    void runLoop(const std::function<void(Later)>& run) {
        for (bool ran = true; ran;) {
            ran = false;
            for (size_t i = 0; i < later.size(); ++i) {
                if (later[i].due > now) continue;
                Later what = later[i].what;
                later.erase(later.begin() + long(i));
                run(what);
                ran = true;
                break;
            }
        }
    }
    void advance(uint32_t ms) { now += ms; }

    std::string title;
    std::map<StatusPart, std::string> status;
    std::map<Command, bool> enabledCommands;
    std::map<Command, bool> checkedCommands;
    int bar = 0;
    uint32_t barLength = 0;
    bool barEnabled = false;
    MediaUse mediaUse = MediaUse::kNone;
    std::string playingName;
    std::vector<Box> boxes;
    int boxesUp = 0;
    std::function<void(const Box&)> onBox;
    bool answerYes = true;
    bool closed = false;
    std::shared_ptr<MessageQueue> messages = std::make_shared<MessageQueue>();
    size_t readsStarted = 0;
    Progress progress = Progress::kNone;
    bool failureShown = false;
    std::pair<uint32_t, uint32_t> progressAt;

private:
    struct Pending {
        Later what;
        uint32_t due;
    };
    std::vector<Pending> later;
    uint32_t now = 0;
};

// Workers that do only what the test makes them do: each call is logged, and a busy
// worker refuses a follow.
struct FakeWorkerLog {
    std::string name;
    uint32_t run = 0;
    std::vector<std::string> calls;
    bool busy = false;
    bool destroyed = false;
    uint32_t length = 1000;
    PlaybackWorker::Error error;
    // Seamless play: whether it can follow, whether a withdrawal comes too late, the
    // run of the last follow given, and the name it plays now.
    bool follows = false;
    bool joinedAlready = false;
    uint32_t followRun = 0;
    std::map<uint32_t, std::string> followed;
    std::string playing;
    // The tags of each name.
    std::shared_ptr<std::map<std::string, TrackTags>> tags;
    // The volume last given, and the ReplayGain policy.
    int volume = -1;
    ReplayGainPolicy replayGain;
};

class FakeWorker : public PlaybackWorker {
public:
    explicit FakeWorker(std::shared_ptr<FakeWorkerLog> log) : log_(std::move(log)) {}
    ~FakeWorker() override { log_->destroyed = true; }
    void open(const std::string& name) override { log_->calls.push_back("open " + name); }
    uint32_t length() const override { return log_->length; }
    std::string properties(uint32_t) const override { return "properties"; }
    uint64_t milliseconds(uint32_t position) const override { return position * 26u; }
    TrackTags tags() const override {
        auto found = log_->tags->find(log_->playing);
        return found == log_->tags->end() ? TrackTags() : found->second;
    }
    bool canFollow(const std::string& name) const override {
        return log_->follows && name.find(".wav") == std::string::npos;
    }
    bool follow(const std::string& name, uint32_t run) override {
        if (log_->busy) return false;
        log_->calls.push_back("follow " + name);
        if (name.empty()) return true;
        log_->followRun = run;
        log_->followed[run] = name;
        return true;
    }
    bool withdrawFollow() override {
        log_->calls.push_back("withdraw");
        return !log_->joinedAlready;
    }
    void moveOn(uint32_t run) override {
        log_->calls.push_back("moveOn");
        log_->playing = log_->followed[run];
        log_->run = run;
    }
    void play() override { log_->calls.push_back("play"); }
    void pause() override { log_->calls.push_back("pause"); }
    void resume() override { log_->calls.push_back("resume"); }
    void seek(int32_t target, uint32_t number) override {
        log_->calls.push_back("seek " + std::to_string(target) + " #" + std::to_string(number));
    }
    Error error() const override { return log_->error; }
    void setVolume(int percent) override { log_->volume = percent; }
    void setReplayGain(const ReplayGainPolicy& policy) override { log_->replayGain = policy; }

private:
    std::shared_ptr<FakeWorkerLog> log_;
};

class FakeWorkerFactory : public PlaybackWorkerFactory {
public:
    std::unique_ptr<PlaybackWorker> make(const std::string& name, uint32_t run) override {
        auto log = std::make_shared<FakeWorkerLog>();
        log->name = log->playing = name;
        log->run = run;
        log->follows = follows;
        log->tags = tags;
        made.push_back(log);
        return std::make_unique<FakeWorker>(log);
    }
    FakeWorkerLog& last() { return *made.back(); }
    std::vector<std::shared_ptr<FakeWorkerLog>> made;
    // Whether the workers made from now on can follow.
    bool follows = false;
    std::shared_ptr<std::map<std::string, TrackTags>> tags =
        std::make_shared<std::map<std::string, TrackTags>>();
};
