# SPDX-License-Identifier: MIT
# Checks tarvoly-decode --info's and --version's exit statuses and messages.
include(${CMAKE_CURRENT_LIST_DIR}/expect_run.cmake)

expect_run(2 "usage" --info)
expect_run(2 "usage" --bogus x)
expect_run(1 "Error opening file: /nonexistent/x.mp3" --info /nonexistent/x.mp3)
expect_run(1 "No header found!" --info ${FIXTURES}/encoded/lame-8000.mp3)
expect_run(1 "No header found!" --info ${FIXTURES}/make-encoded.sh)
expect_run(0 "" --info ${FIXTURES}/encoded/lame-44100-j.mp3)

# --version prints the project's version, alone.
execute_process(COMMAND ${DECODE} --version RESULT_VARIABLE code OUTPUT_VARIABLE out)
if(NOT code EQUAL 0 OR NOT out STREQUAL "tarvoly-decode ${VERSION}\n")
  message(FATAL_ERROR "--version: exit ${code}, printed '${out}', expected version ${VERSION}")
endif()
expect_run(2 "--version takes no other argument" --version x.mp3)
