# Cross build for 32-bit Windows with Debian's mingw-w64 compilers of the POSIX thread model (they give
# std::thread). Use: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-i686.cmake ...
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TESSARON_MINGW_TRIPLET i686-w64-mingw32)
# Doubles are computed with SSE2, as in the 64-bit build and on Linux, so that a value computed here equals theirs.
# The compiler's default for i686 is the x87 unit, whose wider registers round at other places: a dB value read back
# from REAPER would then differ in its last bits from the one computed. Every processor 32-bit Windows has run on for
# well over a decade has SSE2, and Windows compilers for 32-bit have targeted it by default for as long: a decision
# of this project, which leaves out older processors. (cmake/Windows.cmake adds them to every target, so that a build
# folder configured before keeps no cached flags without them.)
set(TESSARON_MINGW_COMPILE_OPTIONS -msse2 -mfpmath=sse)
# The suites run under wine32, where the system runs 32-bit programs.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
