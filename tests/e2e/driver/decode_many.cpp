// SPDX-License-Identifier: MIT
// tarvoly-decode's run, over many command lines in one process: under emulation
// a process start costs more than decoding a conformance vector. Each line of standard
// input is one run, its words separated by tabs: the path that the run's standard
// output and standard error go to (PATH.out, PATH.err), then tarvoly-decode's
// arguments. Each run's exit status is answered on a line of standard output.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/decode_main.h"

namespace {

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> found;
    std::istringstream in(line);
    for (std::string word; std::getline(in, word, '\t');) found.push_back(word);
    return found;
}

// Points a standard stream at a new file, in binary or text mode.
void redirect(FILE* stream, const std::string& path, int mode) {
    std::fflush(stream);
    int file = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | mode, _S_IREAD | _S_IWRITE);
    _dup2(file, _fileno(stream));
    _close(file);
}

}  // namespace

int main() {
    const int answers = _dup(_fileno(stdout));
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> run = words(line);
        if (run.empty()) continue;
        redirect(stdout, run[0] + ".out", _O_BINARY);
        redirect(stderr, run[0] + ".err", _O_TEXT);
        run[0] = "tarvoly-decode";
        const int status = decodeMain(run);
        std::fflush(stdout);
        std::fflush(stderr);
        const std::string answer = std::to_string(status) + "\n";
        _write(answers, answer.data(), unsigned(answer.size()));
    }
    return 0;
}
