# SPDX-License-Identifier: MIT
# expect_run(CODE STDERR ARGS...): runs ${DECODE} ARGS and fails unless it exits with
# CODE and its standard error matches the regular expression STDERR.
function(expect_run expected_code expected_stderr)
  execute_process(COMMAND ${DECODE} ${ARGN} RESULT_VARIABLE code OUTPUT_QUIET
                  ERROR_VARIABLE err)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "${ARGN}: exit ${code}, expected ${expected_code}\n${err}")
  endif()
  if(NOT err MATCHES "${expected_stderr}")
    message(FATAL_ERROR "${ARGN}: standard error '${err}' lacks '${expected_stderr}'")
  endif()
endfunction()
