// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "layer3_test_support.h"

namespace {

using namespace layer3_test;

void putText(BitWriter& w, const std::string& bits) {
    for (char bit : bits) w.put(bit == '1', 1);
}

// A mono MPEG-1 decoder whose granule 0 is about to be Huffman-decoded.
struct HuffmanRig {
    HuffmanRig() : rig(makeFrame({1, 9, 0, FrameHeader::kSingleChannel, 0}, BitWriter())), probe(rig.probe()) {}

    GranuleInfo& granule() { return probe.granule(0, 0); }
    // Decodes the bits (zero-padded) as a granule of the given length.
    void decode(const std::string& bits, int length) {
        BitWriter w;
        putText(w, bits);
        w.padTo(w.bytes().size() + 8);
        probe.feed(w.bytes());
        granule().part2_3_length = length;
        probe.decodeHuffman(0, 0);
    }
    void decode(const std::string& bits) { decode(bits, int(bits.size())); }
    int used() { return probe.reservoir().bitsRead() - probe.part2Start(); }
    // The decoded values, each checked to be stored as poweredValue says.
    std::vector<int> values(int count) {
        std::vector<int> result;
        for (int i = 0; i < count; ++i) {
            const float v = probe.powered()[i];
            const int q = int(std::lround(std::copysign(std::pow(std::fabs(v), 0.75), v)));
            EXPECT_EQ(v, poweredValue(q)) << "line " << i;
            result.push_back(q);
        }
        return result;
    }

    Layer3Rig rig;
    Layer3DecoderProbe probe;
};

struct Code {
    int x, y;  // for the count-1 tables x is 0 and y the vwxy bits
    std::string bits;
};

struct TableText {
    int linbits = 0;
    int owner = -1;  // the table whose codes it uses
    std::vector<Code> codes;
};

std::map<int, TableText> readHuffmanText() {
    std::map<int, TableText> tables;
    std::ifstream in(isoTablePath("huffman.txt"));
    std::string line;
    int current = -1;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string first;
        fields >> first;
        if (first == "table") {
            int xlen, ylen;
            std::string tag;
            fields >> current >> xlen >> ylen >> tables[current].linbits >> tag;
            tables[current].owner = current;
            if (tag == "same-codes-as") fields >> tables[current].owner;
            continue;
        }
        Code code;
        int length;
        if (current >= 32) {
            code.x = 0;
            code.y = std::stoi(first, nullptr, 2);
            fields >> length >> code.bits;
        } else {
            code.x = std::stoi(first);
            fields >> code.y >> length >> code.bits;
        }
        tables[current].codes.push_back(code);
    }
    return tables;
}

// Each code word of every table, twice in a row with its escape and sign bits, gives
// its values and takes exactly its bits: a lookup that took more or fewer would
// misread the second copy or leave bits for the count-1 region.
TEST(Layer3Huffman, EveryCodeOfEveryTableDecodesToItsValues) {
    ASSERT_TRUE(vectorsPresent()) << "tests/vectors is missing";
    std::map<int, TableText> tables = readHuffmanText();
    ASSERT_EQ(tables.size(), 34u);
    int checked = 0;
    for (const auto& [number, table] : tables) {
        for (const Code& code : tables[table.owner].codes) {
            HuffmanRig h;
            std::string word = code.bits;
            std::vector<int> expected;
            if (number >= 32) {
                h.granule().count1table_select = number - 32;
                for (int shift = 3; shift >= 0; --shift) {
                    int value = (code.y >> shift) & 1;
                    expected.push_back(value ? -value : 0);
                    if (value) word += "1";  // negative
                }
            } else {
                h.granule().big_values = 2;
                h.granule().table_select[0] = number;
                for (int value : {code.x, code.y}) {
                    if (value == 15 && table.linbits) word += std::string(table.linbits, '0');
                    if (value) word += "0";  // positive
                    expected.push_back(value);
                }
            }
            h.decode(word + word);
            std::vector<int> twice = expected;
            twice.insert(twice.end(), expected.begin(), expected.end());
            ASSERT_EQ(h.values(int(twice.size())), twice) << "table " << number << " code " << code.bits;
            ASSERT_EQ(h.probe.nonzeroCount(0), int(twice.size())) << "table " << number << " code " << code.bits;
            ++checked;
        }
    }
    EXPECT_GT(checked, 3000);
}

TEST(Layer3Huffman, SignsEscapesAndQuadruples) {
    struct Case {
        int table, bigValues;
        std::string bits;
        std::vector<int> values;
    } cases[] = {
        {1, 4, "1" "01" "1" "001" "0" "000" "1" "0", {0, 0, -1, 0, 0, 1, -1, 1}},
        {16, 1, "00001010" "1" "1" "0", {-16, 1}},  // (15, 1): escape bit 1, then signs
        {23, 1, "00001010" "1111111111111" "1" "0", {-8206, 1}},  // the largest magnitude
        {33, 0, "1111" "0000" "0101", {0, 0, 0, 0, 1, -1, 1, -1}},
        {32, 0, "1" "0101" "1", {0, 0, 0, 0, 0, 0, 0, -1}},
    };
    for (const Case& c : cases) {
        HuffmanRig h;
        h.granule().big_values = c.bigValues;
        std::fill_n(h.granule().table_select, 3, c.table);
        h.granule().count1table_select = c.table == 33;
        h.decode(c.bits);
        EXPECT_EQ(h.values(int(c.values.size())), c.values) << "table " << c.table;
        EXPECT_EQ(h.used(), int(c.bits.size()));
    }
}

TEST(Layer3Huffman, RegionBoundaries) {
    // Regions 0 and 2 use table 1, region 1 the empty table 0: "01" + sign is (1, 0)
    // in table 1, so the first value of each decoded pair shows where region 2 starts.
    HuffmanRig h;
    GranuleInfo& g = h.granule();
    g.big_values = 40;
    g.table_select[0] = 1;
    g.table_select[1] = 0;
    g.table_select[2] = 1;
    g.region0_count = 5;  // region 1 at line 24 (44.1 kHz)
    g.region1_count = 4;  // region 2 at line 62
    std::string bits;
    for (int pair = 0; pair < 12 + 9; ++pair) bits += "010";
    h.decode(bits);
    std::vector<int> values = h.values(80);
    for (int i = 0; i < 80; ++i) {
        bool decoded = i < 24 || i >= 62;
        EXPECT_EQ(values[i], decoded && i % 2 == 0 ? 1 : 0) << "line " << i;
    }

    // A start block (window switching, not short): region 1 at long band 8, line 36,
    // and no region 2.
    HuffmanRig s;
    GranuleInfo& w = s.granule();
    w.window_switching_flag = 1;
    w.block_type = 1;
    w.region0_count = 7;
    w.region1_count = 13;
    w.big_values = 20;
    w.table_select[0] = 0;
    w.table_select[1] = 1;
    s.decode("010010");
    EXPECT_EQ(s.values(40), [] {
        std::vector<int> v(40, 0);
        v[36] = v[38] = 1;
        return v;
    }());
}

TEST(Layer3Huffman, DataEndingInsideACodeWordDropsTheLastQuadruple) {
    HuffmanRig h;
    h.granule().count1table_select = 1;  // table B: "0000" is (1, 1, 1, 1)
    h.decode("00000000" "00000000" "00000000" "00000000", 27);
    EXPECT_EQ(h.used(), 27);
    EXPECT_EQ(h.probe.nonzeroCount(0), 12);
    EXPECT_EQ(h.values(16), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
}

TEST(Layer3Huffman, BigValuesAbove288StopAtTheLastLine) {
    HuffmanRig h;
    h.granule().big_values = 300;
    h.granule().table_select[0] = 1;
    h.granule().region0_count = 15;
    h.granule().region1_count = 7;
    h.decode(std::string(700, '1'), 650);  // "1" is (0, 0) in table 1
    EXPECT_EQ(h.used(), 650);
    EXPECT_EQ(h.probe.nonzeroCount(0), 576);
}

TEST(Layer3Huffman, ScaleFactorsPastTheGranuleEndLeaveNoValues) {
    HuffmanRig h;
    h.probe.feed(std::vector<uint8_t>(16, 0));
    h.probe.part2Start() -= 40;  // as if the scale factors had taken 40 bits
    h.granule().part2_3_length = 10;
    h.probe.decodeHuffman(0, 0);
    EXPECT_EQ(h.used(), 10);
    EXPECT_EQ(h.probe.nonzeroCount(0), 0);
}

}  // namespace
