# Cross build for 32-bit Windows with Debian's mingw-w64 compilers of the POSIX thread model (they give
# std::thread). Use: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-i686.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TESSARON_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSARON_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSARON_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSARON_MINGW_TRIPLET}-windres)
# The suites run under wine32, where the system runs 32-bit programs.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
set(CMAKE_FIND_ROOT_PATH /usr/${TESSARON_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
