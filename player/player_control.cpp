// SPDX-License-Identifier: MIT
#include "player/player_control.h"

namespace {
// Only the main thread numbers runs.
uint32_t lastRunId = 0;
}  // namespace

void PlayerControl::beginRun() {
    if (++lastRunId == 0) ++lastRunId;  // 0 means none
    runId = lastRunId;
}
