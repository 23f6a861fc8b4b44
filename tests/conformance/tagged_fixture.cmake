# SPDX-License-Identifier: MIT
# One file of tests/fixtures/tagged, as its EXPECTED line describes it: --info shows the
# tag's frame count and the exact length; -s gives the source's length and the samples
# mpg123 -s gives (gapless, at full accuracy); --no-gapless -s gives what
# mpg123 --no-gapless -s gives.
# -DDECODE= -DCOMPARE= -DFIXTURES= -DNAME= -DWORK=
file(STRINGS "${FIXTURES}/tagged/EXPECTED" line REGEX "^${NAME} ")
if(NOT line)
  message(FATAL_ERROR "${NAME} is not in ${FIXTURES}/tagged/EXPECTED")
endif()
string(REGEX MATCHALL "[^ ]+" fields "${line}")
list(GET fields 1 frames)
list(GET fields 2 length)
list(GET fields 3 source_bytes)
set(mp3 "${FIXTURES}/tagged/${NAME}")
find_program(MPG123 mpg123 REQUIRED)

execute_process(COMMAND ${DECODE} --info ${mp3} OUTPUT_VARIABLE info RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR NOT info MATCHES "\nFrames  :  ${frames}\nLength  : ${length}\n")
  message(FATAL_ERROR "--info ${NAME}: exit ${code}, expected ${frames} frames and ${length}:\n${info}")
endif()

# decode_against(LABEL EXPECTED_BYTES OPTIONS...): ours and mpg123's with the options.
function(decode_against label expected_bytes)
  set(ours "${WORK}/${NAME}.ours.pcm")
  set(peer "${WORK}/${NAME}.mpg123.pcm")
  execute_process(COMMAND ${DECODE} ${ARGN} -s ${mp3} OUTPUT_FILE ${ours} RESULT_VARIABLE code)
  execute_process(COMMAND ${MPG123} -q ${ARGN} -s ${mp3} OUTPUT_FILE ${peer} ERROR_QUIET
                  RESULT_VARIABLE peer_code)
  if(NOT code EQUAL 0 OR NOT peer_code EQUAL 0)
    message(FATAL_ERROR "${label} ${NAME}: exit ${code}, mpg123 ${peer_code}")
  endif()
  file(SIZE ${peer} peer_bytes)
  if(expected_bytes STREQUAL "")
    set(expected_bytes ${peer_bytes})
  endif()
  execute_process(COMMAND ${COMPARE} ${peer} ${ours} ${expected_bytes} RESULT_VARIABLE verdict
                  OUTPUT_VARIABLE report)
  file(REMOVE ${ours} ${peer})
  if(NOT verdict EQUAL 0 OR NOT peer_bytes EQUAL expected_bytes)
    message(FATAL_ERROR "${label} ${NAME}: mpg123 ${peer_bytes} bytes, expected "
                        "${expected_bytes}; against it: ${report}")
  endif()
  message("${label} ${NAME}: ${report}")
endfunction()

decode_against(gapless ${source_bytes})
decode_against(--no-gapless "" --no-gapless)
