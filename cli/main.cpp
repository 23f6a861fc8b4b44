// SPDX-License-Identifier: MIT
// tarvoly-decode: the command-line front end of the decoding engine.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/decode_command.h"
#include "cli/decode_options.h"
#include "platform/command_line.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "tarvoly_version.h"

namespace {

const char kUsage[] =
    "usage: tarvoly-decode --version\n"
    "       tarvoly-decode --info FILE\n"
    "       tarvoly-decode (-w OUT.wav | -s) [-l | -r | -m] [--scale N] [--seek FRAME]\n"
    "                      [--no-gapless] FILE\n";

}  // namespace

int main(int argc, char** argv) {
    platform::setStandardOutputBinary();
    platform::failWritesToClosedPipes();
    platform::routeMessageBoxesToStandardError();
    DecodeOptions options;
    std::string error;
    std::vector<std::string> arguments = platform::commandLineArguments(argc, argv);
    std::vector<char*> values;
    for (std::string& argument : arguments) values.push_back(argument.data());
    if (values.empty() ||
        !parseDecodeOptions(int(values.size()) - 1, values.data() + 1, options, error)) {
        std::fprintf(stderr, "tarvoly-decode: %s\n%s", error.c_str(), kUsage);
        return kExitUsage;
    }
    if (options.version) {
        std::fputs("tarvoly-decode " TARVOLY_VERSION_TEXT "\n", stdout);
        return kExitOk;
    }
    return options.info ? printInfo(options.fileName) : runDecode(options);
}
