// SPDX-License-Identifier: MIT
#include "player/mpeg_opening.h"

#include "decoder/decoder_messages.h"
#include "platform/reopening_file.h"
#include "player/open_messages.h"
#include "player/replay_gain_policy.h"

bool openMpegFile(const std::string& name, MpegOpening& opening,
                  const std::atomic<bool>* abandon) {
    // Opened here, so that a name that opens nothing gives one box, ours.
    std::unique_ptr<platform::InputFile> file = platform::openInputFile(name.c_str());
    if (!file) {
        opening.errorText = open_messages::kCannotOpen + open_messages::shownName(name);
        opening.errorCaption = open_messages::kCannotOpenCaption;
        return false;
    }
    if (!file->seekable()) return openMpegInput(std::move(file), opening, abandon);
    // A file that can seek lets go of its handle once open (a pipe is read as it comes).
    auto reopening = std::make_unique<platform::ReopeningFile>(name, std::move(file));
    platform::ReopeningFile& held = *reopening;
    if (!openMpegInput(std::move(reopening), opening, abandon)) return false;
    // The tags are read through a handle of their own: the stream stays where it is.
    if (auto tagFile = platform::openInputFile(name.c_str())) readTags(*tagFile, opening);
    // Nothing is held until it plays: its first read opens the file again.
    held.letGo();
    return true;
}

// iTunes' gapless comment trims as LAME's fields would (which win where both are).
void readTags(platform::InputFile& file, MpegOpening& opening) {
    TrackTags tags = TrackTags::read(file);
    tags.fillFrom(opening.tags);
    opening.tags = std::move(tags);
    if (const auto& gapless = opening.tags.gapless)
        opening.header->setCommentTrim({gapless->delay, gapless->padding});
}

bool openMpegInput(std::unique_ptr<platform::InputFile> file, MpegOpening& opening,
                   const std::atomic<bool>* abandon) {
    bool seekable = file->seekable();
    opening.stream = std::make_unique<MpegStream>(std::move(file));
    opening.header = std::make_unique<FrameHeader>();
    FrameChecksum* checksum = nullptr;
    if (!opening.header->readHeader(*opening.stream, checksum)) {
        bool reserved = opening.header->sampleFrequency() == FrameHeader::kReservedFrequency;
        opening.errorText = reserved ? decoder_messages::kUnknownFrequency
                                     : decoder_messages::kNoHeader;
        opening.errorCaption = reserved ? decoder_messages::kUnknownFrequencyCaption
                                        : decoder_messages::kNoHeaderCaption;
        return false;
    }
    // A pipe is not walked: what it holds is known once it has been decoded.
    if (seekable) opening.header->measureStream(*opening.stream, abandon);
    opening.length = opening.header->positionRange(*opening.stream);
    addEncoderGains(*opening.header, opening.tags.replayGain);
    return true;
}
