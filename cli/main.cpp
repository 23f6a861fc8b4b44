// SPDX-License-Identifier: MIT
// tarvoly-decode: the command-line front end of the decoding engine.
#include "cli/decode_main.h"
#include "platform/command_line.h"

int main(int argc, char** argv) { return decodeMain(platform::commandLineArguments(argc, argv)); }
