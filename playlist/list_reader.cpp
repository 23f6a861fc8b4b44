// SPDX-License-Identifier: MIT
#include "playlist/list_reader.h"

int ListReader::peek() {
    if (next_ == fill_ && !ended_) {
        fill_ = file_.read(buffer_, sizeof buffer_);
        next_ = 0;
        if (fill_ <= 0) {
            fill_ = 0;
            ended_ = true;
        }
    }
    return next_ < fill_ ? buffer_[next_] : -1;
}

bool ListReader::nextLine(std::string& line) {
    line.clear();
    if (peek() < 0) return false;
    bool ended = false;
    while (line.size() < kMaxLine && !ended) {
        int c = peek();
        if (c < 0) break;
        ++next_;
        if (c == '\n')
            ended = true;
        else
            line += char(c);
    }
    if (ended && !line.empty() && line.back() == '\r') line.pop_back();
    size_t nul = line.find('\0');
    if (nul != std::string::npos) line.resize(nul);
    return true;
}
