// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "decoder/bit_reservoir.h"

namespace {

// Words put anywhere in the ring, also across its end, read back as the bytes put
// one at a time would.
TEST(BitReservoir, WordsReadBackWhereverTheRingStands) {
    for (int start : {0, 1, 4091, 4092, 4093, 4094, 4095, 4096 + 2}) {
        BitReservoir reservoir;
        for (int i = 0; i < start; ++i) reservoir.putByte(i);
        reservoir.skipBits(8 * start);
        reservoir.putWord(0xA1B2C3D4u);
        reservoir.putWord(0x11223344u);
        reservoir.putByte(0x5E);
        EXPECT_EQ(reservoir.getBits(4), 0xAu) << start;
        EXPECT_EQ(reservoir.getBits(32), 0x1B2C3D41u) << start;
        EXPECT_EQ(reservoir.getBits(28), 0x1223344u) << start;
        EXPECT_EQ(reservoir.getBits(8), 0x5Eu) << start;
    }
}

}  // namespace
