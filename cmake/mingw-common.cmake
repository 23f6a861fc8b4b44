# SPDX-License-Identifier: MIT
# Shared by the two mingw-w64 toolchain files; TARVOLY_MINGW_TRIPLE names the target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${TARVOLY_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TARVOLY_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${TARVOLY_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TARVOLY_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Nothing beyond the system DLLs at run time.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
