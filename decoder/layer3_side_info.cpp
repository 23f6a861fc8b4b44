// SPDX-License-Identifier: MIT
// Side information, and the main data gathered in the reservoir.
#include "decoder/layer3_decoder.h"

bool Layer3Decoder::readSideInfo() {
    const bool lsf = header_.version() == 0;
    const bool mono = channels_ == 1;
    sideInfo_.main_data_begin = stream_.getBits(lsf ? 8 : 9);
    sideInfo_.private_bits = stream_.getBits(lsf ? (mono ? 1 : 2) : (mono ? 5 : 3));
    if (!lsf) {
        for (int ch = 0; ch < channels_; ++ch)
            for (uint32_t& bit : sideInfo_.scfsi[ch]) bit = stream_.getBits(1);
    }
    // Every field is read even after a forbidden block type, so that the granules that
    // follow it are read from their own bits.
    bool valid = true;
    for (int gr = 0; gr < granules_; ++gr)
        for (int ch = 0; ch < channels_; ++ch)
            valid = readGranuleInfo(sideInfo_.granule[gr][ch], lsf) && valid;
    return valid;
}

bool Layer3Decoder::readGranuleInfo(GranuleInfo& info, bool lsf) {
    bool valid = true;
    info.part2_3_length = stream_.getBits(12);
    info.big_values = stream_.getBits(9);
    info.global_gain = stream_.getBits(8);
    info.scalefac_compress = stream_.getBits(lsf ? 9 : 4);
    info.window_switching_flag = stream_.getBits(1);
    if (info.window_switching_flag) {
        info.block_type = stream_.getBits(2);
        info.mixed_block_flag = stream_.getBits(1);
        info.table_select[0] = stream_.getBits(5);
        info.table_select[1] = stream_.getBits(5);
        info.table_select[2] = 0;
        for (uint32_t& gain : info.subblock_gain) gain = stream_.getBits(3);
        // Window switching with block type 0 is forbidden; such a granule is decoded
        // as a normal long block with the region split that window switching implies.
        valid = info.block_type != 0;
        const bool shortOnly = info.block_type == 2 && !info.mixed_block_flag;
        info.region0_count = shortOnly ? 8 : 7;
        if (!lsf || !shortOnly) info.region1_count = 20 - info.region0_count;
    } else {
        for (uint32_t& table : info.table_select) table = stream_.getBits(5);
        info.region0_count = stream_.getBits(4);
        info.region1_count = stream_.getBits(3);
        info.block_type = 0;
        info.mixed_block_flag = 0;
    }
    if (!lsf) info.preflag = stream_.getBits(1);
    info.scalefac_scale = stream_.getBits(1);
    info.count1table_select = stream_.getBits(1);
    return valid;
}

bool Layer3Decoder::loadMainData() {
    const int slots = header_.mainDataSlots();
    readSideInfo();
    int i = 0;
    for (; i + 3 < slots; i += 4) reservoir_.putWord(stream_.getWord());
    for (; i < slots; ++i) reservoir_.putByte(static_cast<int>(stream_.getBits(8)));

    int end = reservoir_.bitsRead() / 8;
    if (reservoir_.bitsRead() % 8 != 0) {
        reservoir_.skipBits(8 - reservoir_.bitsRead() % 8);
        ++end;
    }
    const int discard = frameStart_ - end - static_cast<int>(sideInfo_.main_data_begin);
    frameStart_ += slots > 0 ? slots : 0;
    if (discard < 0) {  // the main data begin before what the reservoir holds
        // Right after a seek the reservoir has yet to fill: no damage.
        if (!refilling_) stream_.reportFault(DecodeFault::kShortReservoir, stream_.headerOffset());
        return false;
    }
    refilling_ = false;
    if (end > BitReservoir::kBytes) {
        frameStart_ -= BitReservoir::kBytes;
        reservoir_.rewindBytes(BitReservoir::kBytes);
    }
    reservoir_.skipBits(8 * discard);
    return true;
}
