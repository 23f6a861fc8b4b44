// SPDX-License-Identifier: MIT
#include "cli/fault_log.h"

#include <cinttypes>
#include <cstdio>

namespace {

// What each kind of fault is, listed and summed up: the listing's text, the summary's
// for one and for several.
struct KindText {
    const char* listed;
    // Holds its own number, while several starts with a space because counted puts the number
    // before it.
    const char* one;
    const char* several;
};
// Indexed by the fault's kind, so the rows must keep the order of the DecodeFault values. A kind
// without a row would have null texts.
const KindText kKindTexts[DecodeFault::kKinds] = {
    {"bytes skipped", "", ""},  // the summary counts the bytes instead
    {"checksum mismatch", "1 checksum mismatch", " checksum mismatches"},
    {"truncated frame", "1 truncated frame", " truncated frames"},
    {"main data missing from the bit reservoir", "1 frame without its main data",
     " frames without their main data"},
};

std::string timeOf(int frame, const FrameHeader& header) {
    // A negative frame is shown as the time of frame 0. For 83456 ms the text is "1:23.456";
    // minutes run on past 59.
    uint64_t ms = uint64_t(header.msAtFrame(frame > 0 ? frame : 0));
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64 ":%02u.%03u", ms / 60000, unsigned(ms / 1000 % 60),
                  unsigned(ms % 1000));
    return text;
}

std::string counted(uint64_t count, const KindText& text) {
    return count == 1 ? text.one : std::to_string(count) + text.several;
}

}  // namespace

void FaultLog::add(uint64_t offset, int frame, std::string text) {
    // Counted even when the list is full, so listing can tell how many entries were left out.
    ++count_;
    if (listed_.size() < kListed) listed_.push_back({offset, frame, std::move(text)});
}

void FaultLog::fault(const DecodeFault& fault) {
    // The tallies for the summary are kept apart from the list, so its limit does not affect them.
    ++perKind_[fault.kind];
    std::string text = kKindTexts[fault.kind].listed;
    if (fault.kind == DecodeFault::kSkippedBytes) {
        skippedBytes_ += fault.bytes;
        text = std::to_string(fault.bytes) + " " + text;
    } else if (fault.kind == DecodeFault::kTruncatedFrame) {
        text += " (" + std::to_string(fault.bytes) + " bytes)";
    }
    add(fault.offset, fault.frame, std::move(text));
}

void FaultLog::tagFramesDiffer(uint64_t offset, uint32_t tagFrames, uint32_t found) {
    ++tagFaults_;
    // Goes in under frame 0, as the difference concerns the file as a whole.
    add(offset, 0, "the encoder's tag counts " + std::to_string(tagFrames) + " frames, " +
            std::to_string(found) + " found");
}

void FaultLog::formatChange(uint64_t offset, int frame, const std::string& format) {
    // Counted in notes_, not count_, so that a format change does not add to the faults, though it
    // takes a place in the same list.
    ++notes_;
    if (listed_.size() < kListed) listed_.push_back({offset, frame, "the format changes to " + format});
}

std::string FaultLog::listing(const std::string& name, const FrameHeader& header) const {
    std::string text;
    for (const Entry& entry : listed_) {
        text += name + ": byte " + std::to_string(entry.offset) + " (" +
                timeOf(entry.frame, header) + "): " + entry.text + "\n";
    }
    // Both counters feed one list: 25 faults and 2 notes with 20 entries kept would leave 7.
    if (count_ + notes_ > listed_.size())
        text += name + ": " + std::to_string(count_ + notes_ - listed_.size()) + " more faults\n";
    return text;
}

std::string FaultLog::summary() const {
    std::string text;
    auto part = [&text](const std::string& piece) {
        if (piece.empty()) return;
        text += (text.empty() ? "" : ", ") + piece;
    };
    if (skippedBytes_) part(std::to_string(skippedBytes_) + " bytes skipped");
    // Starts past the skipped bytes, whose row has no summary texts and whose total is given
    // above. Format changes are not part of the summary.
    for (int kind = DecodeFault::kChecksumMismatch; kind <= DecodeFault::kShortReservoir; ++kind)
        if (perKind_[kind]) part(counted(perKind_[kind], kKindTexts[kind]));
    if (tagFaults_) part("a frame count in the encoder's tag that is not the file's");
    return text;
}
