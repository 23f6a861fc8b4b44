# SPDX-License-Identifier: MIT
# tarvoly-decode's decoding options: exit statuses, messages and what each output holds.
# -DDECODE= -DFIXTURES= -DWORK=
set(stereo "${FIXTURES}/encoded/ffmpeg-44100-2.mp2")  # Layer II, 44.1 kHz, stereo

include(${CMAKE_CURRENT_LIST_DIR}/../expect_run.cmake)

# Runs tarvoly-decode -s with the given options into the variable out_var (hex text).
function(decode_raw out_var)
  execute_process(COMMAND ${DECODE} -s ${ARGN} OUTPUT_FILE "${WORK}/cli.pcm"
                  RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "-s ${ARGN}: exit ${code}")
  endif()
  file(READ "${WORK}/cli.pcm" hex HEX)
  set(${out_var} "${hex}" PARENT_SCOPE)
endfunction()

expect_run(2 "usage")
expect_run(2 "usage" ${stereo})
expect_run(2 "usage" -s)
expect_run(2 "usage" -s -w x.wav ${stereo})
expect_run(2 "usage" -w)
expect_run(2 "usage" -s --scale loud ${stereo})
expect_run(2 "usage" -s --seek -1 ${stereo})
expect_run(2 "bad value for --start: 1:75.*usage" -s --start 1:75 ${stereo})
expect_run(2 "usage" -s --start 1.5s ${stereo})
expect_run(2 "usage" -s --start 1.1234567891 ${stereo})
expect_run(2 "one start.*usage" -s --seek 3 --start 1 ${stereo})
expect_run(2 "usage" -s -x ${stereo})
expect_run(2 "usage" -s --seek 1 ${stereo} ${stereo})
expect_run(2 "usage" -s --start 1 ${stereo} ${stereo})
expect_run(2 "usage" --info --no-gapless ${stereo})
expect_run(1 "Error opening file: /nonexistent/x.mp2" -s /nonexistent/x.mp2)
expect_run(1 "No header found!" -s ${FIXTURES}/make-encoded.sh)
expect_run(1 "Could not open file\\." -w /nonexistent/x.wav ${stereo})
if(EXISTS /dev/full)
  execute_process(COMMAND ${DECODE} -s ${stereo} OUTPUT_FILE /dev/full RESULT_VARIABLE code
                  ERROR_VARIABLE err)
  if(NOT code EQUAL 1 OR NOT err MATCHES "^write: No space left on device\n$")
    message(FATAL_ERROR "-s into a full device: exit ${code}, '${err}'")
  endif()
endif()

# The WAV file holds the raw samples after its 46-byte header, also with a name of
# the longest length allowed (255 bytes).
decode_raw(raw ${stereo})
string(LENGTH "${WORK}/" prefix_length)
math(EXPR fill "255 - ${prefix_length}")
string(REPEAT "w" ${fill} wav_name)
set(wav_name "${WORK}/${wav_name}")
expect_run(0 "" -w ${wav_name} ${stereo})
file(READ ${wav_name} wav HEX OFFSET 46)
file(REMOVE ${wav_name})
if(NOT wav STREQUAL raw OR raw STREQUAL "")
  message(FATAL_ERROR "the WAV file's samples differ from the raw output")
endif()

# One channel is half the bytes; a seek to frame 3 of a 44.1 kHz file skips 3 frames.
string(LENGTH "${raw}" raw_length)
decode_raw(left -l ${stereo})
string(LENGTH "${left}" left_length)
decode_raw(sought --seek 3 ${stereo})
decode_raw(untrimmed --no-gapless ${stereo})  # no tag: nothing to trim either way
if(NOT untrimmed STREQUAL raw)
  message(FATAL_ERROR "--no-gapless changed a file without a tag")
endif()
string(LENGTH "${sought}" sought_length)
math(EXPR half "${raw_length} / 2")
math(EXPR skipped "${raw_length} - 3 * 4608 * 2")
if(NOT left_length EQUAL half OR NOT sought_length EQUAL skipped)
  message(FATAL_ERROR "-l: ${left_length} hex digits (expected ${half}), "
                      "--seek 3: ${sought_length} (expected ${skipped})")
endif()
string(SUBSTRING "${raw}" 27648 -1 tail)  # 3 frames of 1152 samples, 2 channels
if(NOT sought STREQUAL tail)
  message(FATAL_ERROR "--seek 3 is not the whole decode from frame 3 on")
endif()

# --start gives the first sample at or after its time, as seconds or M:SS, from the
# output as heard: after the encoder's delay in a tagged file.
# Each case: file, time, bytes before that sample (4 a sample in stereo, 2 in mono).
set(starts "${stereo}|0.05|8820" "${stereo}|0:00.0500001|8824"
           "${FIXTURES}/tagged/lame-vbr.mp3|1.25|220500"
           "${FIXTURES}/tagged/lame-lsf-mono.mp3|0:01.5|66150")
foreach(case IN LISTS starts)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 file)
  list(GET case 1 time)
  list(GET case 2 bytes)
  decode_raw(whole ${file})
  decode_raw(started --start ${time} ${file})
  math(EXPR digits "${bytes} * 2")
  string(SUBSTRING "${whole}" ${digits} -1 expected)
  if(NOT started STREQUAL expected OR started STREQUAL "")
    message(FATAL_ERROR "--start ${time} of ${file} is not the decode from its sample on")
  endif()
endforeach()
file(REMOVE "${WORK}/cli.pcm")

# Into a pipe whose reader stops early: the write fails with its reason and the exit
# status is 1, not a death by signal. The output (some 800 KB) is far more than a pipe
# holds, so the reader has gone before the decoder ends.
set(long "${FIXTURES}/untagged/lame-vbr-untagged.mp3")
execute_process(COMMAND ${DECODE} -s ${long} COMMAND head -c 1000 OUTPUT_QUIET
                ERROR_VARIABLE err RESULTS_VARIABLE codes)
list(GET codes 0 code)
if(NOT code EQUAL 1 OR NOT err MATCHES "^write: Broken pipe\n$")
  message(FATAL_ERROR "-s into a closed pipe: exit ${code}, '${err}'")
endif()

# A WAV file into a pipe cannot be rewound: its sizes say "unknown", its samples are
# all there, and the exit status is 0.
execute_process(COMMAND ${DECODE} -w /dev/stdout ${stereo} COMMAND cat
                OUTPUT_FILE "${WORK}/piped.wav" ERROR_VARIABLE err RESULTS_VARIABLE codes)
file(READ "${WORK}/piped.wav" riff_size HEX OFFSET 4 LIMIT 4)
file(READ "${WORK}/piped.wav" data_size HEX OFFSET 42 LIMIT 4)
file(READ "${WORK}/piped.wav" piped HEX OFFSET 46)
file(REMOVE "${WORK}/piped.wav")
if(NOT codes STREQUAL "0;0" OR NOT err STREQUAL "" OR NOT riff_size STREQUAL "ffffffff" OR
   NOT data_size STREQUAL "ffffffff" OR NOT piped STREQUAL raw)
  message(FATAL_ERROR "-w into a pipe: exits ${codes}, '${err}', sizes ${riff_size} "
                      "${data_size}, or samples other than those of -s")
endif()
