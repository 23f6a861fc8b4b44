// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "decoder/peek_source.h"

// Looks at a file through one large block, so that reading many small pieces in file
// order costs one read of the file per block.
class BlockReader : public PeekSource {
public:
    static constexpr uint32_t kBlockBytes = 1 << 16;

    explicit BlockReader(PeekSource& source) : source_(source), block_(kBlockBytes) {}

    uint32_t peek(uint64_t fileOffset, uint8_t* bytes, uint32_t count) override;
    uint64_t fileSize() const override { return source_.fileSize(); }

private:
    PeekSource& source_;
    std::vector<uint8_t> block_;
    uint64_t start_ = 0;
    uint32_t fill_ = 0;
};
