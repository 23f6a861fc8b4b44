// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The ISO vectors live in the tree; a test that needs them fails when they are missing.
inline std::string vectorPath(const std::string& name) {
    return std::string(TARVOLY_VECTORS_DIR) + "/" + name;
}

inline std::string fixturePath(const std::string& name) {
    return std::string(TARVOLY_FIXTURES_DIR) + "/" + name;
}

// How many of this process's open descriptors are on the file (the host's /proc).
inline int openHandlesOn(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file = fs::canonical(path);
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) == file) ++count;
    }
    return count;
}

inline bool vectorsPresent() {
    std::ifstream probe(vectorPath("l1-fl1.bit"));
    return probe.good();
}

inline std::vector<uint8_t> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The fields of a frame header, and the 32-bit word they make (first byte on top).
struct FrameFields {
    int version = 1;  // 1 MPEG-1, 0 LSF
    int layer = 2;
    int protection = 1;  // 1: no checksum
    int bitrateIndex = 9;
    int frequency = 0;
    int padding = 0;
    int mode = 0;
    int modeExtension = 0;
};

inline uint32_t headerWord(const FrameFields& f) {
    return 0xFFF00000u | uint32_t(f.version) << 19 | uint32_t(4 - f.layer) << 17 |
           uint32_t(f.protection) << 16 | uint32_t(f.bitrateIndex) << 12 |
           uint32_t(f.frequency) << 10 | uint32_t(f.padding) << 9 | uint32_t(f.mode) << 6 |
           uint32_t(f.modeExtension) << 4;
}

// Builds bytes bit by bit, first bit on top, for hand-made frames.
class BitWriter {
public:
    void put(uint32_t value, unsigned bits) {
        for (unsigned i = bits; i-- > 0;) {
            if (used_ == 0) bytes_.push_back(0);
            if ((value >> i) & 1) bytes_.back() |= uint8_t(0x80 >> used_);
            used_ = (used_ + 1) % 8;
        }
    }
    // Pads with zero bits up to the given total byte count.
    void padTo(size_t byteCount) {
        used_ = 0;
        if (bytes_.size() < byteCount) bytes_.resize(byteCount, 0);
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    unsigned used_ = 0;
};
