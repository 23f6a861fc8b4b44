// SPDX-License-Identifier: MIT
#include "shell/win32/system_worker_factory.h"

#include "player/decode_worker.h"
#include "player/mci_media.h"
#include "player/wave_sink_factory.h"
#include "shell/win32/main_window.h"

// Chooses the worker by the media's name: names that IsMciMedia accepts go to one factory kept for
// later calls, and the others get a new DecodeWorker. Settings are read afresh for each
// DecodeWorker, while the settings and window are held by reference and must outlive this object.
SystemWorkerFactory::SystemWorkerFactory(const Settings& settings, MainWindow& window)
    : settings_(settings), window_(window) {}

std::unique_ptr<PlaybackWorker> SystemWorkerFactory::make(const std::string& name, uint32_t run) {
    if (IsMciMedia(name.c_str())) {
        if (!mciPlayers_)
            mciPlayers_ = std::make_unique<MciPlayerFactory>(
                makeSystemMciSender, window_.messageTarget(), window_.handle());
        return mciPlayers_->make(run);
    }
    DecodeWorker::Options options;
    options.sinkFactory = makeWaveOutSink;
    options.useScale = settings_.UseScale != 0;
    options.scaleFactor = settings_.ScaleFactor;
    options.priority = settings_.threadPriority();
    return std::make_unique<DecodeWorker>(window_.messageTarget(), run, options);
}
