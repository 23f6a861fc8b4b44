// SPDX-License-Identifier: MIT
#include "player/format_time.h"

#include <cinttypes>
#include <cstdio>

std::string FormatTime(uint64_t milliseconds) {
    uint64_t minutes = milliseconds / 60000;
    uint64_t seconds = milliseconds / 1000 - minutes * 60;
    char text[32];
    std::snprintf(text, sizeof text, "%03" PRIu64 ":%02" PRIu64, minutes, seconds);
    return text;
}
