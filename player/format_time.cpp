// SPDX-License-Identifier: MIT
#include "player/format_time.h"

// Written digit by digit: printf's formatter alone would be a tenth of Tarvoly.exe.
std::string FormatTime(uint64_t milliseconds) {
    uint64_t minutes = milliseconds / 60000;
    uint64_t seconds = milliseconds / 1000 - minutes * 60;
    std::string text = std::to_string(minutes);
    if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
    text += ':';
    text += char('0' + seconds / 10);
    text += char('0' + seconds % 10);
    return text;
}
