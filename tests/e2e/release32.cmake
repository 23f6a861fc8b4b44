# SPDX-License-Identifier: MIT
# The 32-bit release under 32-bit wine, which qemu emulates here: a session of its own
# (a win32 prefix; making it takes minutes), the decoder over the conformance list and
# one run of the player. Registered when the host build is told where the i686 build is.
if(NOT TARVOLY_WIN32_DIR)
  return()
endif()
set(work32 ${CMAKE_CURRENT_BINARY_DIR}/i686)
add_test(NAME e2e32.session.start
  COMMAND Python3::Interpreter ${session} start ${work32} win32)
add_test(NAME e2e32.session.stop COMMAND Python3::Interpreter ${session} stop ${work32})
set_tests_properties(e2e32.session.start PROPERTIES FIXTURES_SETUP wine32 TIMEOUT 2400
  RESOURCE_LOCK wine32)
set_tests_properties(e2e32.session.stop PROPERTIES FIXTURES_CLEANUP wine32 TIMEOUT 120
  RESOURCE_LOCK wine32)
foreach(name decode play)
  add_test(NAME e2e32.${name}
    COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/test_release32.py ${name})
  set_tests_properties(e2e32.${name} PROPERTIES FIXTURES_REQUIRED wine32
    RESOURCE_LOCK wine32 TIMEOUT 1200
    ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1;TARVOLY_E2E_WORK=${work32};TARVOLY_WIN32_DIR=${TARVOLY_WIN32_DIR};TARVOLY_HOST_DECODE=$<TARGET_FILE:tarvoly-decode>;TARVOLY_VECTORS_DIR=${TARVOLY_VECTORS_DIR}")
endforeach()
