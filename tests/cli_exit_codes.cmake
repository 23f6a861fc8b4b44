# SPDX-License-Identifier: MIT
# Checks tarvoly-decode --info's and --version's exit statuses and messages.
include(${CMAKE_CURRENT_LIST_DIR}/expect_run.cmake)

expect_run(2 "usage" --info)
expect_run(2 "usage" --bogus x)
expect_run(1 "Error opening file: /nonexistent/x.mp3" --info /nonexistent/x.mp3)
expect_run(0 "" --info ${FIXTURES}/encoded/lame-8000.mp3)  # MPEG 2.5
expect_run(1 "No header found!" --info ${FIXTURES}/make-encoded.sh)
expect_run(0 "" --info ${FIXTURES}/encoded/lame-44100-j.mp3)
expect_run(2 "bad value for --replaygain: loud" --replaygain loud -s x.mp3)
expect_run(2 "--info takes no option but --json" --info --replaygain track x.mp3)

# --version prints the project's version, alone.
execute_process(COMMAND ${DECODE} --version RESULT_VARIABLE code OUTPUT_VARIABLE out)
if(NOT code EQUAL 0 OR NOT out STREQUAL "tarvoly-decode ${VERSION}\n")
  message(FATAL_ERROR "--version: exit ${code}, printed '${out}', expected version ${VERSION}")
endif()
expect_run(2 "--version and --help take no other argument" --version x.mp3)

# --info measures the stream: an untagged VBR file shows its exact frame count and
# length and its average rate; a tagged one the audio's mode, not its tag frame's.
function(expect_info file expected)
  execute_process(COMMAND ${DECODE} --info ${FIXTURES}/${file} RESULT_VARIABLE code
                  OUTPUT_VARIABLE out)
  if(NOT code EQUAL 0 OR NOT out MATCHES "${expected}")
    message(FATAL_ERROR "--info ${file}: exit ${code}, printed '${out}', expected '${expected}'")
  endif()
endfunction()
file(STRINGS ${FIXTURES}/untagged/EXPECTED untagged)
string(REGEX REPLACE ".* " "" untagged_frames "${untagged}")
expect_info(untagged/lame-vbr-untagged.mp3
            "Bitrate: 93 kbit/s \\(VBR\\)\n.*Frames  :  ${untagged_frames}\nLength  : 000:04\n")
expect_info(tagged/ffmpeg-cbr.mp3 "Mode : Joint stereo\n.*Bitrate: 96 kbit/s\n")

# A file whose format changes: -s writes every part and tells where each starts; a WAV
# file holds one format, so -w ends at the change and says where it stopped.
expect_run(0 "rate-change.mp3: the format changes at sample 32256 to 22050 Hz, 2 channel\\(s\\)\n$"
           -s ${FIXTURES}/edges/rate-change.mp3)
expect_run(0 "channels-change.mp3: the format changes at sample 32256 to 44100 Hz, 1 channel\\(s\\)\n$"
           -s ${FIXTURES}/edges/channels-change.mp3)
set(wav ${CMAKE_CURRENT_BINARY_DIR}/rate-change.wav)
expect_run(1 "rate-change.mp3: the WAV file ends at sample 32256, where the format changes to 22050 Hz"
           -w ${wav} ${FIXTURES}/edges/rate-change.mp3)
file(SIZE ${wav} wav_bytes)
file(REMOVE ${wav})
math(EXPR expected "46 + 32256 * 4")  # the header, then rate-A's stereo samples
if(NOT wav_bytes EQUAL expected)
  message(FATAL_ERROR "-w at a format change: ${wav_bytes} bytes, expected ${expected}")
endif()
