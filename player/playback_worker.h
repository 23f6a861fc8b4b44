// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tags/track_tags.h"
#include "platform/message_target.h"
#include "player/replay_gain_policy.h"

// One media on one worker: it opens the media, plays it, and reports back by message.
// Every call returns at once (no call waits for the worker, a device or media control);
// what takes time runs on the worker thread. Each worker has a run id given when it is
// made: every message it posts carries that id in lParam, and the player ignores
// messages of any other id, so a worker that has been let go never acts on what plays
// now.
//
// Messages (player/player_messages.h), all with the run id in lParam:
//   WM_PLAYER_OPENED    wParam 1: open, length() valid; 0: failed, error() says why
//   WM_PLAYER_POSITION  wParam: the position (frames or milliseconds) while it plays
//   WM_PLAYER_SEEKDONE  wParam: the number of the seek carried out
//   WM_PLAYER_FINISHED  wParam: kFinishedAtEnd, kFinishedDeviceFailed,
//                       kFinishedDeviceOpenFailed or kFinishedError (error() says why)
//
// Destroying the worker stops it without waiting: a thread that has not ended yet is
// abandoned, keeping alive whatever it still uses, and its later messages are stale.
class PlaybackWorker {
public:
    // A failure's box, shown by the player once the failure has been handled.
    struct Error {
        std::string text;     // empty: the box has been shown already, or none is due
        std::string caption;
    };

    virtual ~PlaybackWorker() = default;

    // Starts opening the name; WM_PLAYER_OPENED follows.
    virtual void open(const std::string& name) = 0;
    // After WM_PLAYER_OPENED with 1: the length (frames or milliseconds).
    virtual uint32_t length() const = 0;
    // The properties box's text, empty for media that has none.
    virtual std::string properties(uint32_t length) const = 0;
    // Milliseconds from the start at a position.
    virtual uint64_t milliseconds(uint32_t position) const = 0;
    // What the media's tags say of the track; none for media without tags we read.
    virtual TrackTags tags() const { return {}; }

    // The transport: each command is taken as it comes (the last pause or resume, and
    // the last seek, win).
    virtual void play() = 0;  // from the start, once opened
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void seek(int32_t target, uint32_t number) = 0;

    // Seamless play. follow opens name while the last media of the play is decoded, so
    // that when its stream ends the new media plays on from its last sample, on the
    // same device where the formats allow. Messages about it carry run:
    // WM_PLAYER_OPENED for its open; once it has joined, WM_PLAYER_JOINED, after which
    // the worker waits for the next follow (an empty name: none) before that media's
    // end; then WM_PLAYER_HEARD (wParam: milliseconds until its first samples are
    // heard), and its positions, seeks done and end. Without a join (another format,
    // its open failed or withdrawn) the media before finishes as it would without one.
    // follow returns false while it cannot take one yet (ask again); canFollow says
    // whether this worker can follow with the named media at all.
    virtual bool canFollow(const std::string&) const { return false; }
    virtual bool follow(const std::string&, uint32_t) { return false; }
    // False when it is too late: the follow given last has joined already.
    virtual bool withdrawFollow() { return true; }
    // The player now shows the media of run, which has joined: length, properties,
    // tags and seeks are about it from here on.
    virtual void moveOn(uint32_t) {}

    // The media control interface's notification (MM_MCINOTIFY: code, device), which
    // reaches the window. Media control's worker asks its device whether the play has
    // indeed ended, and then finishes it with WM_PLAYER_FINISHED; the decoder's has none.
    virtual void mediaNotified(uintptr_t, intptr_t) {}

    // The system has resumed from sleep: a device that fails about now is given longer
    // to come back.
    virtual void powerResumed() {}

    // The player's own volume, 0 to 100 %, heard at once; 100 leaves the media as it
    // is. Media whose device takes no volume ignore it.
    virtual void setVolume(int) {}
    // How the media's ReplayGain applies, given before open; media without any ignore it.
    virtual void setReplayGain(const ReplayGainPolicy&) {}

    // The failure that the last WM_PLAYER_OPENED 0 or WM_PLAYER_FINISHED named.
    virtual Error error() const = 0;
};

// Makes the worker for a name: media control's for its media, the decoder's for the
// rest. Its messages go to target with run in lParam.
class PlaybackWorkerFactory {
public:
    virtual ~PlaybackWorkerFactory() = default;
    virtual std::unique_ptr<PlaybackWorker> make(const std::string& name, uint32_t run) = 0;
};
