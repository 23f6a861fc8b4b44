// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary bytes as a play list file, read with the entry check on
// and off, saved back and read again.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/message_box.h"
#include "platform/output_file.h"
#include "playlist/playlist.h"

namespace {

const std::string& folder() {
    static const std::string name = [] {
        char pattern[] = "/tmp/tarvoly-fuzz-list-XXXXXX";
        return std::string(mkdtemp(pattern) ? pattern : "/tmp");
    }();
    return name;
}

void writeFile(const std::string& name, const uint8_t* data, size_t size) {
    if (auto file = platform::createOutputFile(name.c_str())) {
        file->write(data, uint32_t(size));
        file->close();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Yes/No boxes answered by the first byte, so both answers are explored.
    int answer = size > 0 && (data[0] & 1) ? platform::kAnswerNo : platform::kAnswerYes;
    platform::setMessageBoxHandler([answer](const platform::MessageBoxRequest&) { return answer; });
    std::string listName = folder() + "/in.m3u";
    std::string savedName = folder() + "/out.m3u";
    writeFile(listName, data, size);
    for (bool check : {false, true}) {
        Playlist list;
        list.setCheckEntries(check);
        list.load(listName.c_str(), false, false);
        list.setSaveRelative(check);
        list.save(savedName.c_str());
        Playlist back;
        back.setCheckEntries(false);
        back.load(savedName.c_str(), false, false);
        if (back.count() > 0) back.formatNumberedLabel(back.count() - 1, false);
    }
    return 0;
}
