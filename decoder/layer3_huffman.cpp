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
    [[gnu::cold]] PowerTable() {
        for (int q = 0; q <= kMaxMagnitude; ++q) {
            // q times its cube root: the same floats as pow, whose code is four times larger.
            const float power = static_cast<float>(double(q) * std::cbrt(double(q)));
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

// One code word of a table's lookup (rootBits bits at its first level); the value as
// the table stores it.
inline int decodeCode(BitReservoir::Reader& reader, const uint16_t* lookup, int rootBits) {
    const uint16_t* level = lookup;
    int bits = rootBits;
    for (;;) {
        const uint16_t entry = level[reader.peekBits(bits)];
        if (entry & HuffmanTable::kLeaf) {
            reader.skipBits((entry >> 8) & 15);
            return entry & 0xFF;
        }
        reader.skipBits(bits);
        level = lookup + (entry >> 4);
        bits = entry & 15;
    }
}

// A value with its escape extension (when it is the escape value) and its sign.
inline float escapedValue(BitReservoir::Reader& reader, int escape, int linbits, const PowerTable& powers,
                          int value) {
    if (value == escape) value += reader.getBits(linbits);
    return signedPower(powers, value, value != 0 ? reader.getBit() : 0);
}

// A pair's code word and its sign bits decoded at once from the next 10 bits, where
// they fit there: an entry holds x and y as magnitude and sign (bit 4 set when
// negative), five bits each, and from bit 10 on the number of bits they take. It is 0
// where the code word or its signs run past the 10 bits or a value has escape bits.
constexpr int kPairBits = 10;
constexpr int kTables = 34;  // every table, so that no table_select reads past the array

struct PairTables {
    uint16_t entries[kTables][1 << kPairBits];  // tables that share a lookup share one
    const uint16_t* byTable[kTables] = {};
    float signedPowers[32];  // an entry's magnitude and sign to the stored value

    PairTables() {
        int used = 0;
        for (int number = 0; number < kTables; ++number) {
            const HuffmanTable& table = kHuffmanTables[number];
            if (!table.lookup) continue;
            for (int other = 0; other < number && !byTable[number]; ++other) {
                const HuffmanTable& earlier = kHuffmanTables[other];
                if (earlier.lookup == table.lookup && (earlier.linbits != 0) == (table.linbits != 0))
                    byTable[number] = byTable[other];
            }
            if (byTable[number]) continue;
            uint16_t* tableEntries = entries[used++];
            for (uint32_t bits = 0; bits < (1u << kPairBits); ++bits) tableEntries[bits] = entry(table, bits);
            byTable[number] = tableEntries;
        }
        const PowerTable& powers = powerTable();
        for (int magnitude = 0; magnitude < 16; ++magnitude) {
            signedPowers[magnitude] = signedPower(powers, magnitude, 0);
            signedPowers[16 + magnitude] = signedPower(powers, magnitude, 1);
        }
    }

    static uint16_t entry(const HuffmanTable& table, uint32_t bits) {
        const uint32_t word = bits << (32 - kPairBits);  // the bits on top, zeros after
        const uint16_t* level = table.lookup;
        int width = table.rootBits;
        int length = 0;
        uint16_t node = level[word >> (32 - width)];
        while (!(node & HuffmanTable::kLeaf)) {
            length += width;
            if (length >= kPairBits) return 0;
            level = table.lookup + (node >> 4);
            width = node & 15;
            node = level[(word << length) >> (32 - width)];
        }
        length += (node >> 8) & 15;
        const int x = (node >> 4) & 15;
        const int y = node & 15;
        if (table.linbits && (x == table.xLength - 1 || y == table.xLength - 1)) return 0;
        // Each nonzero value's sign bit follows the code word, x's first.
        if (length + (x != 0) + (y != 0) > kPairBits) return 0;
        int xSigned = x;
        int ySigned = y;
        if (x != 0) xSigned |= static_cast<int>((word << length++) >> 31) << 4;
        if (y != 0) ySigned |= static_cast<int>((word << length++) >> 31) << 4;
        return static_cast<uint16_t>(xSigned | ySigned << 5 | length << 10);
    }
};

const PairTables& pairTables() {
    static const PairTables instance;
    return instance;
}

// Decodes the pairs of lines [from, to) with table number tableSelect; returns the
// reader moved on.
BitReservoir::Reader decodePairs(BitReservoir::Reader reader, int tableSelect, float* out, int from, int to) {
    const HuffmanTable& table = kHuffmanTables[tableSelect];
    if (!table.lookup) {
        std::fill(out + from, out + to, 0.0f);
        return reader;
    }
    const PowerTable& powers = powerTable();
    const PairTables& pairs = pairTables();
    const uint16_t* fast = pairs.byTable[tableSelect];
    const uint16_t* lookup = table.lookup;
    const int rootBits = table.rootBits;
    const int linbits = table.linbits;
    // Only tables with linbits have an escape value; no value reaches 16.
    const int escape = linbits ? table.xLength - 1 : 16;
    for (int i = from; i < to; i += 2) {
        const uint16_t entry = fast[reader.peekBits(kPairBits)];
        if (entry) {
            reader.skipBits(entry >> 10);
            out[i] = pairs.signedPowers[entry & 31];
            out[i + 1] = pairs.signedPowers[(entry >> 5) & 31];
            continue;
        }
        const int code = decodeCode(reader, lookup, rootBits);
        out[i] = escapedValue(reader, escape, linbits, powers, code >> 4);
        out[i + 1] = escapedValue(reader, escape, linbits, powers, code & 15);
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

    // A short block's first region is its first three bands of every window: 36 lines
    // but at 8 kHz, whose bands are twice as wide.
    int region1 = info.mixed_block_flag ? 36 : 3 * bands().shortBands[3];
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
    reader = decodePairs(reader, info.table_select[0], powered_, 0, region1);
    reader = decodePairs(reader, info.table_select[1], powered_, region1, region2);
    reader = decodePairs(reader, info.table_select[2], powered_, region2, bigValuesEnd);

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
