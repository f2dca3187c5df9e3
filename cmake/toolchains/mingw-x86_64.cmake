# Cross build for 64-bit Windows with Debian's mingw-w64 compilers of the POSIX thread model (they give
# std::thread). Use: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-x86_64.cmake ...
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TESSARON_MINGW_TRIPLET x86_64-w64-mingw32)
# The suites run under wine (ctest runs each program through it).
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
