// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/message_target.h"
#include "platform/thread.h"
#include "playlist/play_queue.h"
#include "playlist/playlist.h"

// Posted by a list read when it is done: lParam is its id.
constexpr uint32_t WM_LIST_READ = 24351;

// One read of a list on a thread of its own, so that a big list, a slow share or a
// list that names itself never holds up the window: it reads the list file (and tests
// that each entry exists), or takes the names given at once, reads the lists they name
// into a play queue, and keeps the boxes the read raised for the window to show. It
// posts WM_LIST_READ once done. Destroying it lets the thread go: it ends alone and its
// message is stale.
class ListRead {
public:
    struct Result {
        // The entries in play order, the lists among them read in their place.
        std::unique_ptr<PlayQueue> queue = std::make_unique<PlayQueue>();
        // The entries the list file gives (none for names given at once).
        int fileEntries = 0;
        // In the order the read raised them, each once. The Yes/No question of an
        // invalid entry was answered Yes: every invalid entry has its question here.
        std::vector<platform::MessageBoxRequest> boxes;
    };

    // Reads the list file name; warnInvalid: whether entries that are not there are
    // asked about.
    static std::unique_ptr<ListRead> ofFile(std::shared_ptr<platform::MessageTarget> target,
                                            uint32_t id, const std::string& name,
                                            bool warnInvalid);
    // Plays names as a list: only the lists among them are read.
    static std::unique_ptr<ListRead> ofNames(std::shared_ptr<platform::MessageTarget> target,
                                             uint32_t id, std::unique_ptr<Playlist> names);

    ListRead(const ListRead&) = delete;
    ListRead& operator=(const ListRead&) = delete;
    ~ListRead();

    uint32_t id() const { return id_; }
    // After WM_LIST_READ: what the read found.
    std::unique_ptr<Result> takeResult();

private:
    struct Job;
    // Starts the thread.
    ListRead(std::shared_ptr<platform::MessageTarget> target, uint32_t id,
             std::shared_ptr<Job> job);

    std::shared_ptr<Job> job_;
    uint32_t id_;
    platform::Thread thread_;
};
