// SPDX-License-Identifier: MIT
// Several names at once (a multi-file Send To, a drop, a command line naming several
// files): they play as a list that no file holds.
#include <memory>
#include <utility>

#include "shell/open_request.h"
#include "shell/player.h"

// A name too long for Windows has its box and is left out; list files among the names
// give their entries in their place, read on a worker as a list file is.
void Player::openNameList(const std::vector<std::string>& names) {
    leaveList();
    stopPlayback();
    auto list = std::make_unique<Playlist>();
    for (const std::string& name : names) {
        if (open_request::fits(name))
            list->appendFile(name);
        else
            refuseName(name);
    }
    if (list->count() == 0) {
        enterNoFileState();
        return;
    }
    view_.setTitle("");
    readName_.clear();
    startRead(ListRead::ofNames(view_.messageTarget(), newRead(), std::move(list)));
}
