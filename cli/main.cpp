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

// Turns the argument list into a DecodeOptions and hands it to the command its mode selects, whose
// return value becomes the exit status. The platform calls come before parsing, so that they are
// in force for whatever a command or an error message writes. Version and help are answered here.
const char kUsage[] =
    "usage: tarvoly-decode (-w FILE | -s) [OPTION...] FILE...\n"
    "       tarvoly-decode --info [--json] FILE...\n"
    "       tarvoly-decode --test FILE...\n"
    "       tarvoly-decode --version | --help\n";

const char kExitStatuses[] =
    "FILE - is standard input. Several files are decoded into one output, one after\n"
    "another, without a gap; they must have one sample rate and channel count.\n"
    "\n"
    "Exit status: 0 all decoded cleanly, 1 a file could not be read or gave nothing\n"
    "(with --test: a file is damaged), 2 bad usage, 3 decoded with damaged data\n"
    "skipped.\n";

}  // namespace

int main(int argc, char** argv) {
    platform::setStandardOutputBinary();
    platform::failWritesToClosedPipes();
    platform::routeMessageBoxesToStandardError();
    DecodeOptions options;
    std::string error;
    std::vector<std::string> arguments = platform::commandLineArguments(argc, argv);
    // These pointers lead into the strings of arguments, which must neither change nor go away
    // while values is in use.
    std::vector<char*> values;
    for (std::string& argument : arguments) values.push_back(argument.data());
    // With an empty list there is no program name to step over, and the parser would get a count
    // of -1, so this test must stay first.
    if (values.empty() ||
        !parseDecodeOptions(int(values.size()) - 1, values.data() + 1, options, error)) {
        std::fprintf(stderr, "tarvoly-decode: %s\n%sTry tarvoly-decode --help.\n", error.c_str(),
                     kUsage);
        return kExitUsage;
    }
    using Mode = DecodeOptions::Mode;
    switch (options.mode) {
    case Mode::kVersion:
        std::fputs("tarvoly-decode " TARVOLY_VERSION_TEXT "\n", stdout);
        return kExitOk;
    case Mode::kHelp: {
        std::string text = std::string(kUsage) + "\nOptions:\n" + optionsHelp() + "\n" + kExitStatuses;
        // Output is buffered, so a failed write may show only at the flush: both results decide
        // the status.
        return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
    }
    case Mode::kInfo:
        return printInfo(options);
    case Mode::kTest:
        return runTest(options);
    case Mode::kDecode:
        break;
    }
    return runDecode(options);
}
