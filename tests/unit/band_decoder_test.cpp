// SPDX-License-Identifier: MIT
#include "layer12_decoding.h"
#include "test_support.h"

namespace {

class Layer12Vector : public testing::TestWithParam<const char*> {};

TEST_P(Layer12Vector, DecodesToFullAccuracy) {
    REQUIRE_VECTORS();
    std::string name = GetParam();
    std::vector<int16_t> decoded = decodeLayer12File(vectorPath(name + ".bit"));
    PcmDifference difference = comparePcm(decoded, readWholeFile(vectorPath(name + ".pcm")));
    std::printf("%s: %zu samples, rms %.4f max %d\n", name.c_str(), decoded.size(), difference.rms, difference.maxAbs);
    EXPECT_LT(difference.rms, 0.2887);
    EXPECT_LE(difference.maxAbs, 2);
}

INSTANTIATE_TEST_SUITE_P(Iso, Layer12Vector,
                         testing::Values("l1-fl1", "l1-fl2", "l1-fl3", "l1-fl4", "l1-fl5", "l1-fl6",
                                         "l1-fl7", "l1-fl8", "l2-fl10", "l2-fl11", "l2-fl12",
                                         "l2-fl13", "l2-fl14", "l2-fl15", "l2-fl16", "l2-test32"));

}  // namespace
