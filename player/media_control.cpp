// SPDX-License-Identifier: MIT
#include "player/media_control.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/semaphore.h"
#include "platform/text_encoding.h"
#include "platform/thread.h"
#include "player/mci_control.h"
#include "player/mci_media.h"
#include "player/mci_messages.h"
#include "player/player_messages.h"
#include "player/open_messages.h"

namespace {

namespace caption = mci_messages;

// The interface's "Cannot find the specified file": the answer for a name that is
// refused before it reaches a command string.
constexpr uint32_t kFileNotFound = 275;
// Media control takes no name of MAX_PATH UTF-16 units or more, whatever the file calls
// take.
constexpr size_t kMaxNameUnits = 259;
constexpr int kExitOk = 0;
constexpr int kExitFailure = -1;
constexpr uint32_t kPollMs = 100;
constexpr const char* kAlias = "sounder";
// How early a CD track is taken as ended: the device reports the next track's start
// late, and a disc's last track has no next one to run into.
constexpr int32_t kTrackMarginMs = 100;
constexpr int32_t kLastTrackMarginMs = 200;
constexpr int32_t kCdFramesPerSecond = 75;

// A failed command and the caption it is shown with (code 0: none); the text, when
// there is one, says more than the interface's own text for the code.
struct MciFailure {
    MciFailure() = default;
    MciFailure(uint32_t failedCode, const char* shownCaption, std::string shownText = {})
        : code(failedCode), caption(shownCaption), text(std::move(shownText)) {}
    explicit operator bool() const { return code != 0; }

    uint32_t code = 0;
    const char* caption = nullptr;
    std::string text;
};

// The leading decimal digits of a reply (at most maxDigits of them); 0 when it starts
// with none.
int32_t decimalValue(const char* text, size_t maxDigits = MciSender::kReplyChars) {
    int64_t value = 0;
    for (size_t i = 0; i < maxDigits && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), INT32_MAX);
    return static_cast<int32_t>(value);
}

// One media from its open to its close, on the worker thread.
class MciRun {
public:
    explicit MciRun(MciControl& control) : control_(control), sender_(*control.sender) {}
    int run();

private:
    enum class Next { kWait, kPoll, kEnded, kFailed };

    void awaitEarlierDevices();
    MciFailure open();
    MciFailure openFile(const std::string& name);
    MciFailure openCdTrack(const std::string& name);
    Next pass();
    Next poll();
    Next fail(MciFailure failure);
    MciFailure play(bool fromStart);
    MciFailure resume();
    MciFailure seek(int32_t target);
    bool deviceHasStopped();
    void followVolume();
    void closeDevice();
    int32_t cdPosition(const char* reply) const;
    std::string seekTargetText(int32_t target) const;

    // "verb alias rest"
    std::string command(const char* verb, const std::string& rest = std::string()) const {
        return std::string(verb) + " " + alias_ + (rest.empty() ? "" : " " + rest);
    }
    uint32_t send(const std::string& text, void* notifyWindow = nullptr) {
        reply_.clear();
        return sender_.send(text, reply_, notifyWindow);
    }

    MciControl& control_;
    MciSender& sender_;
    std::string alias_ = kAlias;
    std::string reply_;
    bool deviceOpen_ = false;
    bool isCdTrack_ = false;
    bool isLastTrack_ = false;
    char trackText_[kCdTrackTextBytes] = {};
    char nextTrackText_[kCdTrackTextBytes] = {};
    int32_t trackLength_ = 0;
    int32_t margin_ = 0;
    bool started_ = false;
    int volumeGiven_ = 100;  // what the device was last asked for, in percent
    bool paused_ = false;
    // The device stands stopped (a seek while paused): it cannot resume, only play on.
    bool playOnResume_ = false;
};

int MciRun::run() {
    awaitEarlierDevices();
    if (control_.stopRequest) {
        closeDevice();
        return kExitOk;
    }
    if (MciFailure failure = open()) {
        fail(failure);
        control_.post(WM_PLAYER_OPENED, 0);
        closeDevice();
        return kExitFailure;
    }
    control_.post(WM_PLAYER_OPENED, 1);
    int exitCode = kExitOk;
    for (;;) {
        if (control_.stopRequest) {
            // The play was let go: nobody waits for a failure of this stop.
            if (started_) send(command("stop", "wait"));
            break;
        }
        Next next = pass();
        if (next == Next::kEnded || next == Next::kFailed) {
            bool failed = next == Next::kFailed;
            control_.post(WM_PLAYER_FINISHED, failed ? kFinishedError : kFinishedAtEnd);
            exitCode = failed ? kExitFailure : kExitOk;
            break;
        }
        control_.waitForRequest(next == Next::kWait ? platform::kWaitForever : kPollMs);
    }
    closeDevice();
    return exitCode;
}

// Wave and MIDI devices open a file only once, and the media before this one may be
// closing still. One that never closes (its worker stuck in a command) is waited for a
// bounded time, and keeps the usual alias: this media takes one of its own.
void MciRun::awaitEarlierDevices() {
    std::vector<std::shared_ptr<MciDeviceClosed>> earlier;
    earlier.swap(control_.earlierDevices);
    if (earlier.empty()) return;
    uint32_t start = platform::clockMs();
    while (!control_.stopRequest && !earlier.back()->isSet()) {
        uint32_t waited = platform::clockMs() - start;
        if (waited >= control_.earlierDeviceWaitMs) break;
        earlier.back()->waitFor(std::min(kPollMs, control_.earlierDeviceWaitMs - waited));
    }
    bool allClosed = std::all_of(earlier.begin(), earlier.end(),
                                 [](const auto& device) { return device->isSet(); });
    if (!allClosed) alias_ = kAlias + std::to_string(control_.run);
}

MciFailure MciRun::open() {
    const std::string& name = control_.name;
    MciFailure failure = IsCdTrack(name.c_str()) ? openCdTrack(name) : openFile(name);
    if (!failure) control_.setLength(static_cast<uint32_t>(std::max(trackLength_, 0)));
    return failure;
}

MciFailure MciRun::openFile(const std::string& name) {
    // No Windows name holds a double quote; inside the quoted name it would end the
    // quotes and let the name add words to the command.
    if (name.find('"') != std::string::npos) return {kFileNotFound, caption::kOpenMedia};
    if (platform::utf16Length(name) > kMaxNameUnits)
        return {kFileNotFound, caption::kOpenMedia,
                caption::kNameTooLong + open_messages::shownName(name)};
    std::string type;
    if (const char* deviceType = MciDeviceType(name.c_str()))
        type = std::string(" type ") + deviceType;
    if (uint32_t code = send("open \"" + name + "\"" + type + " alias " + alias_ + " wait"))
        return {code, caption::kOpenMedia};
    deviceOpen_ = true;
    control_.deviceId = static_cast<uint32_t>(decimalValue(reply_.c_str()));
    if (uint32_t code = send(command("set", "time format ms wait")))
        return {code, caption::kTimeFormat};
    if (uint32_t code = send(command("status", "length wait"))) return {code, caption::kFileLength};
    trackLength_ = decimalValue(reply_.c_str());
    return {};
}

// A drive named by the track opens that drive, not the first one.
MciFailure MciRun::openCdTrack(const std::string& name) {
    int track = ParseCdTrackName(name.c_str(), trackText_, nextTrackText_);
    if (track == 0) return {kFileNotFound, caption::kOpenAudioDevice};
    std::string drive = CdDriveOf(name.c_str());
    std::string device = drive.empty() ? "cdaudio" : drive + " type cdaudio";
    if (uint32_t code = send("open " + device + " alias " + alias_ + " shareable wait"))
        return {code, caption::kOpenAudioDevice};
    deviceOpen_ = true;
    control_.deviceId = static_cast<uint32_t>(decimalValue(reply_.c_str()));
    if (uint32_t code = send(command("status", "number of tracks wait")))
        return {code, caption::kTrackCount};
    isLastTrack_ = track == decimalValue(reply_.c_str());
    if (uint32_t code = send(command("set", "time format ms wait")))
        return {code, caption::kTimeFormat};
    if (uint32_t code = send(command("status", std::string("length track ") + trackText_ + " wait")))
        return {code, caption::kTrackLength};
    trackLength_ = decimalValue(reply_.c_str());
    if (uint32_t code = send(command("set", "time format tmsf")))
        return {code, caption::kTimeFormat};
    isCdTrack_ = true;
    margin_ = isLastTrack_ ? kLastTrackMarginMs : kTrackMarginMs;
    return {};
}

MciRun::Next MciRun::pass() {
    followVolume();
    if (!started_) {
        if (!control_.playRequest) return Next::kWait;
        if (MciFailure failure = play(true)) return fail(failure);
        started_ = true;
    }
    bool pauseWanted = control_.pauseWanted;
    if (pauseWanted && !paused_) {
        if (uint32_t code = send(command("pause"))) return fail({code, caption::kPause});
        paused_ = true;
    } else if (!pauseWanted && paused_) {
        if (MciFailure failure = resume()) return fail(failure);
        paused_ = false;
    }
    int32_t target = 0;
    uint32_t number = 0;
    if (control_.takeSeek(target, number)) {
        if (MciFailure failure = seek(target)) return fail(failure);
        control_.post(WM_PLAYER_SEEKDONE, number);
    }
    // A paused device has not ended, whatever an earlier play's notification says.
    bool endNotified = control_.endNotified.exchange(false);
    if (paused_) return Next::kWait;
    if (endNotified && deviceHasStopped()) return Next::kEnded;
    return poll();
}

// Devices with a volume of their own (digital video) take the player's, 1000 being
// their normal level; the others refuse the command, which changes nothing.
void MciRun::followVolume() {
    int volume = control_.volumeWanted;
    if (volume == volumeGiven_) return;
    send(command("setaudio", "volume to " + std::to_string(volume * 10)));
    volumeGiven_ = volume;
}

MciRun::Next MciRun::poll() {
    if (uint32_t code = send(command("status", "position wait")))
        return fail({code, caption::kPosition});
    int32_t position = isCdTrack_ ? cdPosition(reply_.c_str()) : decimalValue(reply_.c_str());
    control_.post(WM_PLAYER_POSITION, static_cast<uintptr_t>(position));
    if (isCdTrack_ && int64_t(position) + margin_ >= trackLength_) {
        if (uint32_t code = send(command("stop"))) return fail({code, caption::kStopAtEnd});
        return Next::kEnded;
    }
    return Next::kPoll;
}

// The failure's text is taken here, so the main thread needs no sender to show it.
MciRun::Next MciRun::fail(MciFailure failure) {
    std::string text = failure.text.empty() ? sender_.errorText(failure.code) : failure.text;
    if (text.empty()) text = caption::kUnknownError + std::to_string(failure.code) + ".";
    control_.setError({text, failure.caption});
    return Next::kFailed;
}

// From the track's start (fromStart) or where the device stands, to the next track's
// start for a CD track that is not the last. A CD track's failure is let pass: its
// position tells the end all the same.
MciFailure MciRun::play(bool fromStart) {
    std::string rest;
    if (isCdTrack_ && fromStart) rest += std::string("from ") + trackText_ + " ";
    if (isCdTrack_ && !isLastTrack_) rest += std::string("to ") + nextTrackText_ + " ";
    uint32_t code = send(command("play", rest + "notify"), control_.notifyWindow);
    if (code && !isCdTrack_) return {code, caption::kPlay};
    return {};
}

// A paused wave device resumes and keeps its first play's notification. The sequencer
// and CD audio have no resume, and a device stopped by a seek cannot: they play on
// from where they stand.
MciFailure MciRun::resume() {
    if (!isCdTrack_ && !playOnResume_ && send(command("resume")) == 0) return {};
    playOnResume_ = false;
    return play(false);
}

MciFailure MciRun::seek(int32_t target) {
    if (uint32_t code = send(command("stop"))) return {code, caption::kStopBeforeSeek};
    if (uint32_t code = send(command("seek", "to " + seekTargetText(target) + " wait")))
        return {code, caption::kSeek};
    if (paused_) {
        playOnResume_ = true;
        return {};
    }
    return play(false);
}

// Every play command asks for a notification, and a replaced or stopped play sends
// one too: only a device that has indeed stopped has reached its end.
bool MciRun::deviceHasStopped() {
    if (send(command("status", "mode wait"))) return true;
    return reply_ != "playing" && reply_ != "seeking";
}

void MciRun::closeDevice() {
    if (deviceOpen_) send(command("close", "wait"));
    deviceOpen_ = false;
    control_.deviceClosed->signal();
}

// A CD reports track:minutes:seconds:frames; a position in the next track means this
// one has ended.
int32_t MciRun::cdPosition(const char* reply) const {
    const char* track = reply;
    while (*track == '0') ++track;
    size_t trackDigits = std::strcspn(track, ":");
    if (trackDigits != std::strlen(trackText_) || std::strncmp(track, trackText_, trackDigits) != 0)
        return trackLength_;
    int32_t fields[3] = {};
    const char* colon = std::strchr(track, ':');
    for (int32_t& field : fields) {
        if (!colon) break;
        field = decimalValue(colon + 1, 2);
        colon = std::strchr(colon + 1, ':');
    }
    return fields[0] * 60000 + fields[1] * 1000 + fields[2] * 1000 / kCdFramesPerSecond;
}

std::string MciRun::seekTargetText(int32_t target) const {
    target = std::max<int32_t>(target, 0);
    if (!isCdTrack_) return std::to_string(target);
    target = std::max(std::min(target, trackLength_ - margin_), 0);
    int32_t minutes = target / 60000;
    int32_t seconds = target / 1000 - 60 * minutes;
    int32_t frames = target % 1000 * kCdFramesPerSecond / 1000;
    // "track:mm:ss:ff" without printf, whose formatter would be a tenth of Tarvoly.exe.
    std::string text = trackText_;
    for (int32_t field : {minutes, seconds, frames}) {
        text += field < 10 ? ":0" : ":";
        text += std::to_string(field);
    }
    return text;
}

}  // namespace

int MciThreadMain(void* argument) {
    std::unique_ptr<std::shared_ptr<MciControl>> owner(
        static_cast<std::shared_ptr<MciControl>*>(argument));
    std::shared_ptr<MciControl> control = *owner;
    return MciRun(*control).run();
}
