// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Ends the whole process at once with the given exit code.
[[noreturn]] void endProcess(int exitCode);

// Standard output takes bytes unchanged (no line-end translation).
void setStandardOutputBinary();

// A write into a pipe whose reader has gone fails with an error, which the writer
// reports, instead of ending the process without a word.
void failWritesToClosedPipes();

}  // namespace platform
