// SPDX-License-Identifier: MIT
// Huffman decoding of the quantised spectrum: three big-value regions of pairs, then
// quadruples of -1..1 up to the end of the granule's data. Each value q is stored as
// the first step of requantisation needs it, sign(q) |q|^(4/3).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "decoder/float4.h"
#include "decoder/layer3_decoder.h"
#include "decoder/layer3_tables.h"

namespace {

constexpr int kCount1TableA = 32;
// The largest magnitude Huffman decoding yields: 15 plus 13 linbits.
constexpr int kMaxMagnitude = 15 + 8191;

// |q|^(4/3) of every magnitude, as float bits.
struct PowerTable {
    uint32_t bits[kMaxMagnitude + 1];
    PowerTable() {
        for (int q = 0; q <= kMaxMagnitude; ++q) {
            const float power = static_cast<float>(std::pow(double(q), 4.0 / 3.0));
            std::memcpy(&bits[q], &power, sizeof power);
        }
    }
};

const PowerTable& powerTable() {
    static const PowerTable instance;
    return instance;
}

// sign(q) |q|^(4/3) of a magnitude and its sign bit (1 negative), without a branch
// (signs are random). A zero magnitude never has its sign bit set, so stays +0.
inline float signedPower(const PowerTable& powers, int magnitude, uint32_t negative) {
    const uint32_t bits = powers.bits[magnitude] | negative << 31;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// One code word of the table's lookup; the value as the table stores it.
inline int decodeCode(BitReservoir::Reader& reader, const HuffmanTable& table) {
    const uint16_t* level = table.lookup;
    int bits = table.rootBits;
    for (;;) {
        const uint16_t entry = level[reader.peekBits(bits)];
        if (entry & HuffmanTable::kLeaf) {
            reader.skipBits((entry >> 8) & 15);
            return entry & 0xFF;
        }
        reader.skipBits(bits);
        level = table.lookup + (entry >> 4);
        bits = entry & 15;
    }
}

// A pair's value with its escape extension and sign.
inline float escapedValue(BitReservoir::Reader& reader, const HuffmanTable& table, const PowerTable& powers,
                          int value) {
    if (value == table.xLength - 1) value += reader.getBits(table.linbits);
    return signedPower(powers, value, value != 0 ? reader.getBit() : 0);
}

// Decodes the pairs of lines [from, to) with one table; returns the reader moved on.
BitReservoir::Reader decodePairs(BitReservoir::Reader reader, const HuffmanTable& table, float* out, int from,
                                 int to) {
    if (!table.lookup) {
        std::fill(out + from, out + to, 0.0f);
        return reader;
    }
    const PowerTable& powers = powerTable();
    for (int i = from; i < to; i += 2) {
        const int code = decodeCode(reader, table);
        const int x = code >> 4;
        const int y = code & 15;
        if (table.linbits) {
            out[i] = escapedValue(reader, table, powers, x);
            out[i + 1] = escapedValue(reader, table, powers, y);
        } else {
            // The sign bits of the nonzero values, x's first, from one peek.
            const uint32_t signs = reader.peekBits(2);
            const int xCoded = x != 0;
            const int yCoded = y != 0;
            out[i] = signedPower(powers, x, (signs >> 1) & xCoded);
            out[i + 1] = signedPower(powers, y, (signs >> (1 - xCoded)) & yCoded);
            reader.skipBits(xCoded + yCoded);
        }
    }
    return reader;
}

// A count-1 code word (at most 6 bits) and its sign bits (at most 4) decoded at once
// from the next 10 bits: each entry holds the four values v, w, x, y, two bits each
// (0, 1, or 3 for -1), and from bit 8 on the number of bits they take.
constexpr int kQuadrupleBits = 10;

struct QuadrupleTables {
    uint16_t entries[2][1 << kQuadrupleBits];
    Float4 values[256];  // the four values of an entry's low byte

    QuadrupleTables() {
        for (int table = 0; table < 2; ++table) {
            const HuffmanTable& codes = kHuffmanTables[kCount1TableA + table];
            for (uint32_t bits = 0; bits < (1u << kQuadrupleBits); ++bits) {
                // A count-1 table's root level holds every code word.
                const uint16_t leaf = codes.lookup[bits >> (kQuadrupleBits - codes.rootBits)];
                int used = (leaf >> 8) & 15;
                uint16_t entry = 0;
                for (int shift = 3; shift >= 0; --shift) {
                    if (!((leaf >> shift) & 1)) continue;
                    const bool negative = (bits >> (kQuadrupleBits - 1 - used++)) & 1;
                    entry |= (negative ? 3 : 1) << (2 * shift);
                }
                entries[table][bits] = static_cast<uint16_t>(entry | used << 8);
            }
        }
        static const float kValue[4] = {0.0f, 1.0f, 0.0f, -1.0f};
        for (int v = 0; v < 256; ++v)
            values[v] = Float4{kValue[(v >> 6) & 3], kValue[(v >> 4) & 3], kValue[(v >> 2) & 3], kValue[v & 3]};
    }
};

const QuadrupleTables& quadrupleTables() {
    static const QuadrupleTables instance;
    return instance;
}

}  // namespace

void Layer3Decoder::decodeHuffman(int ch, int gr) {
    const GranuleInfo& info = sideInfo_.granule[gr][ch];
    const int end = part2Start_ + static_cast<int>(info.part2_3_length);
    const uint16_t* longBands = bands().longBands;
    auto bandStart = [longBands](unsigned band) { return band > 22 ? kLines : int(longBands[band]); };

    int region1 = 36;
    int region2 = kLines;
    if (!info.shortBlock()) {
        region1 = bandStart(info.region0_count + 1);
        region2 = bandStart(info.region0_count + info.region1_count + 2);
    }
    // Pairs past line 575 (big_values above 288) are not decoded; the granule's end
    // still comes from part2_3_length below.
    const int bigValuesEnd = std::min(2 * static_cast<int>(info.big_values), kLines);
    region1 = std::min(region1, bigValuesEnd);
    region2 = std::max(region1, std::min(region2, bigValuesEnd));
    BitReservoir::Reader reader(reservoir_);
    reader = decodePairs(reader, kHuffmanTables[info.table_select[0]], powered_, 0, region1);
    reader = decodePairs(reader, kHuffmanTables[info.table_select[1]], powered_, region1, region2);
    reader = decodePairs(reader, kHuffmanTables[info.table_select[2]], powered_, region2, bigValuesEnd);

    // Quadruples to the end of the data, each from one peek at the next 10 bits.
    int i = bigValuesEnd;
    const QuadrupleTables& quadruples = quadrupleTables();
    const uint16_t* entries = quadruples.entries[info.count1table_select];
    while (reader.bitsRead() < end && i < kLines) {
        const uint16_t entry = entries[reader.peekBits(kQuadrupleBits)];
        reader.skipBits(entry >> 8);
        store4(powered_ + i, quadruples.values[entry & 0xFF]);
        i += 4;
    }
    // The data ended inside the last code word: its values are dropped.
    if (reader.bitsRead() > end) i = std::max(i - 4, 0);
    // The granule's data end where part2_3_length says, whatever the codes took.
    reader.moveTo(end);
    reader.commit(reservoir_);
    nonzeroCount_[ch] = std::min(i, kLines);
    std::fill(powered_ + nonzeroCount_[ch], powered_ + kLines, 0.0f);
}
