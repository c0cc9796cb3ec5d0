# Cross-compiles for Windows with Debian's mingw-w64 toolchain: 64-bit by default,
# 32-bit with -DSORVANEL_WIN32_ARCH=x86.
set(CMAKE_SYSTEM_NAME Windows)
if(SORVANEL_WIN32_ARCH STREQUAL "x86")
  set(CMAKE_SYSTEM_PROCESSOR i686)
  set(mingw_prefix i686-w64-mingw32)
else()
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
  set(mingw_prefix x86_64-w64-mingw32)
endif()

# The posix flavour carries the whole C++ thread library; it is linked statically.
find_program(CMAKE_C_COMPILER NAMES ${mingw_prefix}-gcc-posix ${mingw_prefix}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${mingw_prefix}-g++-posix ${mingw_prefix}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${mingw_prefix}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
