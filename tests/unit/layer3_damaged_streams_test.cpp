// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "fuzz/decode_bytes.h"
#include "test_support.h"

namespace {

// The inputs that once made the fuzz target fail, kept as they were found.
TEST(Layer3DamagedStreams, FuzzFindingsDecodeCleanly) {
    const std::string folder = fixturePath("fuzz");
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder << " is missing";
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
        std::vector<uint8_t> bytes = readWholeFile(entry.path().string());
        SCOPED_TRACE(entry.path().filename().string());
        fuzz::decodeBytes(bytes.data(), bytes.size());
        ++count;
    }
    EXPECT_GT(count, 0) << "no inputs in " << folder;
    RecordProperty("inputs", count);
}

// Vectors of every kind of Layer III stream with random bytes overwritten, through
// every channel selection: run under the sanitizers, this catches any read or write
// out of bounds that damage can provoke.
TEST(Layer3DamagedStreams, RandomlyDamagedVectorsDecodeCleanly) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    std::mt19937 random(2024);
    for (const char* name : {"l3-si_block.bit", "l3-sin1k0db.bit", "M2L3_noise.bit", "l3-test46.bit"}) {
        std::vector<uint8_t> original = readWholeFile(vectorPath(name));
        original.resize(std::min<size_t>(original.size(), 24000));
        for (int trial = 0; trial < 16; ++trial) {
            std::vector<uint8_t> bytes = original;
            std::uniform_int_distribution<size_t> position(1, bytes.size() - 1);
            for (int hit = 0; hit < 40; ++hit) bytes[position(random)] = uint8_t(random());
            bytes[0] = uint8_t(0xFF ^ trial);  // channel selection and seek choice
            SCOPED_TRACE(std::string(name) + " trial " + std::to_string(trial));
            fuzz::decodeBytes(bytes.data(), bytes.size());
        }
    }
}

}  // namespace
