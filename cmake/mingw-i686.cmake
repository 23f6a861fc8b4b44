# SPDX-License-Identifier: MIT
set(TARVOLY_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
# Single precision in SSE registers, as in the builds we test, not x87's extended precision.
# Windows promises only 4-byte stack alignment where it calls us (thread entries, window
# and dialog procedures, the wave callback): every function that keeps 16-byte-aligned
# SSE values on its stack realigns it itself.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
