// SPDX-License-Identifier: MIT
// Playing a list: the open list, the play queue flattened from it, and the way the
// player goes through the queue's entries.
#include "shell/player.h"

#include "platform/current_folder.h"
#include "playlist/list_paths.h"
#include "resources/resource.h"
#include "shell/main_window.h"
#include "shell/recent_menu.h"
#include "shell/shell_messages.h"

namespace {
constexpr int kForward = 1;
constexpr int kBackward = -1;
}  // namespace

// The queue's boxes are owned by the window too, so that nothing can be asked of the
// player while the queue is half built. Relative entry names are resolved against the
// current folder, which becomes the list's own: lists saved in a folder of music name
// their tracks relative to it.
void Player::openListFile(const std::string& name) {
    leaveList();
    stopPlayback();
    useListFolder(name);
    openList_.setOwnerWindow(window_.handle());
    playQueue_.setOwnerWindow(window_.handle());
    if (openList_.load(name.c_str(), false, false) == 0) {  // it has shown its box
        leaveList();
        enterNoFileState();
        return;
    }
    playQueue_.assignFrom(openList_);
    window_.setTitle(list_paths::fileNamePart(name).c_str());
    recentLists_.add(name.c_str());
    RebuildRecentMenu(recentLists_, window_.recentListsPopup());
    listOrder_.start(playQueue_.count());
    enableListCommands(true);
    if (!playEntryFrom(0, kForward, false)) endList();
}

// Only a full name's folder: a relative list name is itself resolved against the
// current folder.
void Player::useListFolder(const std::string& listName) {
    std::string folder = list_paths::baseFolderOf(listName);
    if (!list_paths::isFullPath(folder)) return;
    if (folder.back() == ':') folder += '\\';  // "C:" alone is not the root
    platform::setCurrentFolder(folder.c_str());
}

void Player::leaveList() {
    listOrder_.stop();
    enableListCommands(false);
}

void Player::endList() {
    leaveList();
    enterNoFileState();
}

void Player::enableListCommands(bool enabled) {
    window_.enableCommand(IDM_NEXT_IN_LIST, enabled);
    window_.enableCommand(IDM_PREVIOUS_IN_LIST, enabled);
}

// Names handed over while an entry's box is up wait until the entries are settled.
bool Player::openEntryFrom(int position, int step, bool wrap) {
    bool wasOpening = opening_;
    opening_ = true;
    bool opened = false;
    for (int index = listOrder_.pick(position, step, wrap);
         index >= 0 && index < playQueue_.count() && !opened;
         index = listOrder_.pick(index, step, wrap)) {
        playQueue_.setCurrentIndex(index);
        currentName_ = playQueue_.entryAt(index).path;
        stopPlayback();
        opened = openCurrent();
        if (opened) {
            window_.setTitle(playQueue_.formatNumberedLabel(index, false).c_str());
            enterReadyState();
            disableStop();
        } else {
            listOrder_.markFailed(index);
        }
    }
    opening_ = wasOpening;
    return opened;
}

bool Player::playEntryFrom(int position, int step, bool wrap) {
    if (!openEntryFrom(position, step, wrap)) return false;
    playCommand();
    return true;
}

// The natural end of an entry (repeat is off): the next entry that opens plays; after
// the last one the player exits, or waits on the first entry.
void Player::entryFinished() {
    stopPlayback();
    if (!playEntryFrom(playQueue_.currentIndex() + 1, kForward, false)) {
        if (state_.endOfPlay(settings_.ExitAfterPlay != 0) == PlayerState::EndAction::kExit) {
            exitProgram();
            return;
        }
        if (openEntryFrom(0, kForward, false))
            window_.setStatus(MainWindow::kStatePart, shell_messages::kStopped);
        else
            endList();
    }
    openQueued();
}

void Player::nextInList() { moveInList(playQueue_.nextIndex(), kForward); }

void Player::previousInList() { moveInList(playQueue_.previousIndex(), kBackward); }

void Player::moveInList(int position, int step) {
    if (!listOrder_.active() || position < 0) return;
    state_.exitAfterPlayArmed = false;
    stopPlayback();
    if (!playEntryFrom(position, step, true)) endList();
    openQueued();
}
