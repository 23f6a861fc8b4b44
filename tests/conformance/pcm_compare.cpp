// SPDX-License-Identifier: MIT
// pcm_compare REFERENCE OUTPUT [EXPECTED_BYTES]: compares two files of 16-bit
// little-endian samples over their common length and prints the RMS and the largest
// difference in LSB. Exit 0 when the output reaches full accuracy (RMS below
// 1/sqrt(12), no sample more than 2 off) and, if given, has the expected length.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr double kMaxRms = 0.2887;
constexpr long kMaxDifference = 2;

bool readSamples(const char* name, std::vector<int16_t>& samples) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> bytes(std::istreambuf_iterator<char>(in), {});
    samples.resize(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int16_t> reference;
    std::vector<int16_t> output;
    if (argc < 3 || argc > 4 || !readSamples(argv[1], reference) || !readSamples(argv[2], output)) {
        std::fprintf(stderr, "usage: pcm_compare REFERENCE OUTPUT [EXPECTED_BYTES]\n");
        return 2;
    }
    size_t common = std::min(reference.size(), output.size());
    double sumOfSquares = 0;
    long maxDifference = 0;
    size_t worstAt = 0;
    for (size_t i = 0; i < common; ++i) {
        long difference = std::labs(long(reference[i]) - long(output[i]));
        sumOfSquares += double(difference) * double(difference);
        if (difference > maxDifference) {
            maxDifference = difference;
            worstAt = i;
        }
    }
    double rms = common ? std::sqrt(sumOfSquares / double(common)) : 0.0;
    std::printf("rms %.4f LSB, max %ld LSB (sample %zu), over %zu samples; output %zu bytes, "
                "reference %zu bytes\n",
                rms, maxDifference, worstAt, common, output.size() * 2, reference.size() * 2);
    bool accurate = rms < kMaxRms && maxDifference <= kMaxDifference;
    if (argc == 4) {
        unsigned long long expected = std::strtoull(argv[3], nullptr, 10);
        if (output.size() * 2 != expected) {
            std::printf("output length %zu bytes, expected %llu\n", output.size() * 2, expected);
            return 1;
        }
    }
    return accurate ? 0 : 1;
}
