// SPDX-License-Identifier: MIT
#include "player/media_control.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/thread.h"
#include "player/mci_media.h"
#include "player/mci_messages.h"
#include "player/player_messages.h"

namespace {

namespace caption = mci_messages;

// The interface's "Cannot find the specified file": the answer for a name that is
// refused before it reaches a command string.
constexpr uint32_t kFileNotFound = 275;
constexpr int kExitOk = 0;
constexpr int kExitFailure = -1;
constexpr uint32_t kPollMs = 100;
// How early a CD track is taken as ended: the device reports the next track's start
// late, and a disc's last track has no next one to run into.
constexpr int32_t kTrackMarginMs = 100;
constexpr int32_t kLastTrackMarginMs = 200;
constexpr int32_t kCdFramesPerSecond = 75;

struct Reply {
    char text[MciSender::kReplyBytes];
};

// A failed command and the caption it is shown with (code 0: none).
struct MciError {
    uint32_t code = 0;
    const char* caption = nullptr;
};

// Every answer is NUL-terminated before anyone reads it.
uint32_t send(MciControl& control, const std::string& command, Reply* reply,
              void* notifyWindow = nullptr) {
    if (reply) reply->text[0] = 0;
    uint32_t code = control.sender->send(command, reply ? reply->text : nullptr,
                                         reply ? sizeof reply->text : 0, notifyWindow);
    if (reply) reply->text[sizeof reply->text - 1] = 0;
    return code;
}

void report(MciControl& control, const MciError& error) {
    if (error.code)
        ReportMciError(*control.sender, control.windowHandle, error.code, error.caption);
}

// The leading decimal digits of a reply (at most maxDigits of them); 0 when it starts
// with none.
int32_t decimalValue(const char* text, size_t maxDigits = MciSender::kReplyBytes) {
    int64_t value = 0;
    for (size_t i = 0; i < maxDigits && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), INT32_MAX);
    return static_cast<int32_t>(value);
}

struct OpenStep {
    std::string command;
    const char* caption;
    Reply* reply;
};

MciError runSteps(MciControl& control, const std::vector<OpenStep>& steps) {
    for (const OpenStep& step : steps) {
        if (uint32_t code = send(control, step.command, step.reply)) return {code, step.caption};
    }
    return {};
}

// The answers of the open commands.
struct OpenReplies {
    Reply device, trackCount, length, timeFormat;
};

MciError openFile(MciControl& control, const char* name, OpenReplies& replies) {
    // No Windows name holds a double quote; inside the quoted name it would end the
    // quotes and let the name add words to the command.
    if (std::strchr(name, '"')) return {kFileNotFound, caption::kOpenMedia};
    return runSteps(control, {
        {std::string("open \"") + name + "\" alias sounder wait", caption::kOpenMedia,
         &replies.device},
        {"set sounder time format ms wait", caption::kTimeFormat, &replies.timeFormat},
        {"status sounder length wait", caption::kFileLength, &replies.length},
    });
}

// The last command leaves the length's answer readable.
MciError openCdTrack(MciControl& control, const char* trackText, OpenReplies& replies) {
    return runSteps(control, {
        {"open cdaudio alias sounder shareable wait", caption::kOpenAudioDevice, &replies.device},
        {"status sounder number of tracks wait", caption::kTrackCount, &replies.trackCount},
        {"set sounder time format ms wait", caption::kTimeFormat, &replies.timeFormat},
        {std::string("status sounder length track ") + trackText + " wait", caption::kTrackLength,
         &replies.length},
        {"set sounder time format tmsf", caption::kTimeFormat, &replies.timeFormat},
    });
}

std::string playCommand(const MciControl& control, bool fromStart) {
    std::string command = "play sounder";
    if (control.isCdTrack && fromStart) command += std::string(" from ") + control.trackText;
    if (control.isCdTrack && !control.isLastTrack)
        command += std::string(" to ") + control.nextTrackText;
    return command + " notify";
}

MciError sendPlay(MciControl& control, bool fromStart) {
    Reply reply;
    uint32_t code = send(control, playCommand(control, fromStart), &reply, control.windowHandle);
    if (code && !control.isCdTrack) return {code, caption::kPlay};
    return {};
}

// One run of the thread, on the block's settings as they were at its start.
class MciRun {
public:
    explicit MciRun(MciControl& control);
    int run();

private:
    enum class Next { kPollLater, kPollNow, kStopped, kTrackEnded, kFailed };

    Next pass();
    Next seek();
    int32_t cdPosition(const char* reply) const;
    std::string seekTargetText();
    Next fail(uint32_t code, const char* text) {
        error_ = {code, text};
        return Next::kFailed;
    }

    MciControl& control_;
    const bool isCdTrack_;
    char trackText_[kCdTrackTextBytes];
    const int32_t trackLength_;
    const int32_t margin_;
    Reply reply_;
    MciError error_;  // shown once the mutex is released
};

MciRun::MciRun(MciControl& control)
    : control_(control),
      isCdTrack_(control.isCdTrack),
      trackLength_(control.trackLength),
      margin_(!control.isCdTrack ? 0 : control.isLastTrack ? kLastTrackMarginMs : kTrackMarginMs) {
    std::memcpy(trackText_, control.trackText, sizeof trackText_);
    trackText_[sizeof trackText_ - 1] = 0;
}

int MciRun::run() {
    if (!SendMciPlay(control_, true)) return kExitFailure;
    for (;;) {
        control_.mutex.lock();
        Next next = pass();
        control_.mutex.unlock();
        // A box waits for the user: never with the mutex held, or the window would wait
        // for it too.
        report(control_, error_);
        error_ = {};
        switch (next) {
        case Next::kPollLater:
            platform::sleepMs(kPollMs);
            break;
        case Next::kPollNow:
            break;
        case Next::kStopped:
            return kExitOk;
        case Next::kTrackEnded:
            // As the interface would: the device in lParam.
            if (control_.window)
                control_.window->post(kMciNotifyMessage, kMciNotifySuccessful, control_.deviceId);
            return kExitOk;
        case Next::kFailed:
            return kExitFailure;
        }
    }
}

// With the mutex held.
MciRun::Next MciRun::pass() {
    if (control_.stopRequest) {
        control_.stopError = send(control_, "stop sounder wait", &reply_);
        control_.finished = true;
        return Next::kStopped;
    }
    if (uint32_t code = send(control_, "status sounder position wait", &reply_))
        return fail(code, caption::kPosition);
    int32_t position = isCdTrack_ ? cdPosition(reply_.text) : decimalValue(reply_.text);
    control_.postFromRun(WM_PLAYER_POSITION, static_cast<uintptr_t>(position));
    if (isCdTrack_ && int64_t(position) + margin_ >= trackLength_) {
        if (uint32_t code = send(control_, "stop sounder", &reply_))
            return fail(code, caption::kStopAtEnd);
        return Next::kTrackEnded;
    }
    return control_.seekRequest ? seek() : Next::kPollLater;
}

MciRun::Next MciRun::seek() {
    if (uint32_t code = send(control_, "stop sounder", &reply_))
        return fail(code, caption::kStopBeforeSeek);
    if (uint32_t code = send(control_, "seek sounder to " + seekTargetText() + " wait", &reply_))
        return fail(code, caption::kSeek);
    if (control_.resumePlay) {
        error_ = sendPlay(control_, false);
        if (error_.code) return Next::kFailed;
    }
    control_.seekRequest = false;
    control_.postFromRun(WM_PLAYER_SEEKDONE, control_.seekNumber);
    return Next::kPollNow;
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

std::string MciRun::seekTargetText() {
    int32_t target = std::max<int32_t>(control_.seekTarget, 0);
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

bool OpenMciMedia(MciControl& control, const char* name, uint32_t& length) {
    bool cdTrack = IsCdTrack(name);
    char trackText[kCdTrackTextBytes] = {};
    char nextTrackText[kCdTrackTextBytes] = {};
    int track = cdTrack ? ParseCdTrackName(name, trackText, nextTrackText) : 0;
    OpenReplies replies;
    MciError error;
    if (!cdTrack)
        error = openFile(control, name, replies);
    else if (track == 0)  // no track number fit for a command
        error = {kFileNotFound, caption::kOpenAudioDevice};
    else
        error = openCdTrack(control, trackText, replies);
    if (error.code) {
        report(control, error);
        return false;
    }
    length = static_cast<uint32_t>(decimalValue(replies.length.text));

    platform::MutexLock lock(control.mutex);
    control.stopRequest = control.finished = control.seekRequest = false;
    control.seekTarget = 0;
    control.resumePlay = false;
    control.stopError = 0;
    control.isCdTrack = cdTrack;
    control.deviceId = static_cast<uint32_t>(decimalValue(replies.device.text));
    control.isLastTrack = cdTrack && track == decimalValue(replies.trackCount.text);
    control.trackLength = cdTrack ? static_cast<int32_t>(length) : 0;
    if (cdTrack) {
        std::memcpy(control.trackText, trackText, sizeof trackText);
        std::memcpy(control.nextTrackText, nextTrackText, sizeof nextTrackText);
    }
    return true;
}

bool SendMciPlay(MciControl& control, bool fromStart) {
    MciError error = sendPlay(control, fromStart);
    report(control, error);
    return error.code == 0;
}

int MciThreadMain(void* control) { return MciRun(*static_cast<MciControl*>(control)).run(); }

void ReportMciError(MciSender& sender, void* owner, uint32_t code, const char* caption) {
    std::string text = sender.errorText(code);
    if (text.empty()) text = "Media control error " + std::to_string(code) + ".";
    platform::showMessageBox(owner, text.c_str(), caption, platform::kBoxIconWarning);
}

bool SendMciPause(MciControl& control) {
    uint32_t code = send(control, "pause sounder", nullptr);
    report(control, {code, caption::kPause});
    return code == 0;
}

// A play command on a paused wave device resumes it but reports success at once and
// drops the first play's notification, so nothing would tell the real end: other media
// resume and keep their first play's notification. A CD track plays on to its end.
void SendMciResume(MciControl& control) {
    Reply reply;
    if (control.isCdTrack)
        send(control, playCommand(control, false), &reply, control.windowHandle);
    else
        send(control, "resume sounder", &reply);
}

bool MciDeviceIsPlaying(MciControl& control) {
    Reply reply;
    if (send(control, "status sounder mode wait", &reply)) return false;
    return std::strcmp(reply.text, "playing") == 0 || std::strcmp(reply.text, "seeking") == 0;
}

void SendMciClose(MciControl& control) {
    Reply reply;
    send(control, "close sounder wait", &reply);
}
