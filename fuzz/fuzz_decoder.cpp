// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary bytes through the decoders of every layer.
#include "fuzz/decode_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::decodeBytes(data, size);
    return 0;
}
