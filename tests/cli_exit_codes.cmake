# Checks tarvoly-decode --info's exit statuses and messages.
function(expect_run expected_code expected_stderr)
  execute_process(COMMAND ${DECODE} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "${ARGN}: exit ${code}, expected ${expected_code}")
  endif()
  if(NOT err MATCHES "${expected_stderr}")
    message(FATAL_ERROR "${ARGN}: standard error '${err}' lacks '${expected_stderr}'")
  endif()
endfunction()

expect_run(2 "usage" --info)
expect_run(2 "usage" --bogus x)
expect_run(1 "Error opening file: /nonexistent/x.mp3" --info /nonexistent/x.mp3)
expect_run(1 "No header found!" --info ${FIXTURES}/encoded/lame-8000.mp3)
expect_run(1 "No header found!" --info ${FIXTURES}/make-encoded.sh)
expect_run(0 "" --info ${FIXTURES}/encoded/lame-44100-j.mp3)
