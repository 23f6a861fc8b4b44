// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "player/mci_player_factory.h"
#include "player/playback_worker.h"
#include "shell/settings.h"

// The Windows build's workers: media control's for its media, the decoder's with the
// wave device for the rest; their messages go to the window.
class MainWindow;

class SystemWorkerFactory : public PlaybackWorkerFactory {
public:
    SystemWorkerFactory(const Settings& settings, MainWindow& window);
    std::unique_ptr<PlaybackWorker> make(const std::string& name, uint32_t run) override;

private:
    const Settings& settings_;
    MainWindow& window_;
    // Made with the first media-control media: the window exists by then.
    std::unique_ptr<MciPlayerFactory> mciPlayers_;
};
