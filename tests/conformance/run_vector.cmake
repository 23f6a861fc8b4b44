# SPDX-License-Identifier: MIT
# Decodes one conformance vector with tarvoly-decode -s and judges the result.
# -DDECODE= -DCOMPARE= -DVECTORS= -DNAME= -DOUTCOME=accurate|clean -DBYTES= -DWORK=
# From a later frame on: -DFRAME= (tarvoly-decode --seek FRAME) and -DREFERENCE= (the
# reference of that start; NAME.pcm by default).
set(bit "${VECTORS}/${NAME}.bit")
if(NOT EXISTS "${bit}")
  message(FATAL_ERROR "${bit} is missing")
endif()

set(label "${NAME}")
set(seek "")
if(DEFINED FRAME)
  set(label "${NAME} from frame ${FRAME}")
  set(seek --seek ${FRAME})
endif()
if(NOT DEFINED REFERENCE)
  set(REFERENCE "${NAME}.pcm")
endif()
# Named after what runs, not the reference: two runs may share one and run side by side.
string(MAKE_C_IDENTIFIER "${label}" id)
set(out "${WORK}/${id}.pcm")
execute_process(COMMAND "${DECODE}" ${seek} -s "${bit}" OUTPUT_FILE "${out}"
                ERROR_VARIABLE err RESULT_VARIABLE code)
if(err MATCHES "Sanitizer|runtime error")
  message(FATAL_ERROR "${label}: sanitizer report:\n${err}")
endif()
if(OUTCOME STREQUAL "clean")
  if(NOT code MATCHES "^[013]$")
    message(FATAL_ERROR "${label}: tarvoly-decode ended with '${code}'\n${err}")
  endif()
  file(SIZE "${out}" bytes)
  message("${label}: exit ${code}, ${bytes} bytes")
else()
  # 3: a frame cut at the end of the vector was skipped; 1: nothing to decode, as
  # the empty reference says.
  file(SIZE "${VECTORS}/${REFERENCE}" reference_bytes)
  if(NOT code MATCHES "^[03]$" AND NOT (code EQUAL 1 AND reference_bytes EQUAL 0))
    message(FATAL_ERROR "${label}: tarvoly-decode ended with '${code}'\n${err}")
  endif()
  execute_process(COMMAND "${COMPARE}" "${VECTORS}/${REFERENCE}" "${out}" ${BYTES}
                  RESULT_VARIABLE verdict)
  if(NOT verdict EQUAL 0)
    message(FATAL_ERROR "${label}: not accurate")
  endif()
endif()
file(REMOVE "${out}")
