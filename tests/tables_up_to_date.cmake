# SPDX-License-Identifier: MIT
# Regenerates every code table from tools/iso-tables and fails when one differs from
# the checked-in file. -DSOURCE= (the tree) -DWORK= (a scratch folder)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(tables "${SOURCE}/tools/iso-tables")
set(generated
  "gen_frame_tables.py|frame_tables.cpp"
  "gen_layer12_tables.py window|synthesis_window.cpp"
  "gen_layer12_tables.py layer12|layer12_tables.cpp"
  "gen_layer3_tables.py|layer3_tables.cpp")
foreach(entry IN LISTS generated)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 command)
  list(GET parts 1 output)
  separate_arguments(command)
  list(POP_FRONT command script)
  execute_process(COMMAND "${Python3_EXECUTABLE}" "${SOURCE}/tools/${script}" "${tables}" ${command}
                  OUTPUT_FILE "${WORK}/${output}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "tools/${script} failed")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${output}" "${SOURCE}/decoder/${output}"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "decoder/${output} differs from what tools/${script} makes now")
  endif()
endforeach()
message("every table matches its generator")
