# Cross-compiling the game for 64-bit Windows with Debian's mingw-w64 (posix threading model).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VANTOREL_MINGW_TRIPLE x86_64-w64-mingw32)

# The posix flavour ships the full C++ thread library; the win32 flavour is the fallback.
find_program(CMAKE_C_COMPILER NAMES ${VANTOREL_MINGW_TRIPLE}-gcc-posix ${VANTOREL_MINGW_TRIPLE}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${VANTOREL_MINGW_TRIPLE}-g++-posix ${VANTOREL_MINGW_TRIPLE}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${VANTOREL_MINGW_TRIPLE}-windres)
find_program(VANTOREL_DLLTOOL NAMES ${VANTOREL_MINGW_TRIPLE}-dlltool)
if(NOT CMAKE_CXX_COMPILER OR NOT CMAKE_RC_COMPILER OR NOT VANTOREL_DLLTOOL)
  message(FATAL_ERROR "mingw-w64 is missing: run scripts/install-deps.sh windows")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${VANTOREL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
