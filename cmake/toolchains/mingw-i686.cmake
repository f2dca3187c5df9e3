# Cross build for 32-bit Windows with Debian's mingw-w64 compilers of the POSIX thread model (they give
# std::thread). Use: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-i686.cmake ...
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TESSARON_MINGW_TRIPLET i686-w64-mingw32)
# The suites run under wine32, where the system runs 32-bit programs.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
